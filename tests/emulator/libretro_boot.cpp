// A headless libretro frontend for the boot test: loads a core and a ROM image, runs it
// for some frames without video, sound or input, and checks bytes of work RAM and of
// video RAM against what the program is to have written.
//
// Usage: libretro_boot <core.so> <image> <frames> <check>...
//   wram:OFFSET=TEXT      the bytes of TEXT at work RAM offset OFFSET (hex)
//   vram-low:WORD=TEXT    the characters of TEXT as the low bytes of consecutive video RAM
//                         words from word WORD (hex): tile numbers written with VMDATAL
// Exit status: 0 when every check holds, 1 when one fails, 2 when the core or the image
// cannot be used.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The parts of the libretro interface this frontend uses, with their numbers.
constexpr unsigned ENVIRONMENT_GET_CAN_DUPE = 3;
constexpr unsigned ENVIRONMENT_GET_SYSTEM_DIRECTORY = 9;
constexpr unsigned ENVIRONMENT_SET_PIXEL_FORMAT = 10;
constexpr unsigned ENVIRONMENT_GET_LOG_INTERFACE = 27;
constexpr unsigned ENVIRONMENT_GET_SAVE_DIRECTORY = 31;
constexpr unsigned MEMORY_SYSTEM_RAM = 2;
constexpr unsigned MEMORY_VIDEO_RAM = 3;

struct game_info {
    const char* path;
    const void* data;
    std::size_t size;
    const char* meta;
};

struct system_info {
    const char* library_name;
    const char* library_version;
    const char* valid_extensions;
    bool need_fullpath;
    bool block_extract;
};

using log_function = void (*)(int level, const char* format, ...);
struct log_callback {
    log_function log;
};

struct core_api {
    void (*set_environment)(bool (*)(unsigned, void*));
    void (*set_video_refresh)(void (*)(const void*, unsigned, unsigned, std::size_t));
    void (*set_audio_sample)(void (*)(std::int16_t, std::int16_t));
    void (*set_audio_sample_batch)(std::size_t (*)(const std::int16_t*, std::size_t));
    void (*set_input_poll)(void (*)());
    void (*set_input_state)(std::int16_t (*)(unsigned, unsigned, unsigned, unsigned));
    void (*init)();
    void (*deinit)();
    void (*get_system_info)(system_info*);
    bool (*load_game)(const game_info*);
    void (*unload_game)();
    void (*run)();
    void* (*get_memory_data)(unsigned);
    std::size_t (*get_memory_size)(unsigned);
};

std::string directory = "."; // for the core's system and save files

// The core's log lines (among them the memory map it detected) go to standard error.
void core_log(int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("core: ", stderr);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

bool environment(unsigned command, void* data)
{
    switch (command) {
    case ENVIRONMENT_GET_CAN_DUPE: *static_cast<bool*>(data) = true; return true;
    case ENVIRONMENT_SET_PIXEL_FORMAT: return true;
    case ENVIRONMENT_GET_LOG_INTERFACE: static_cast<log_callback*>(data)->log = core_log; return true;
    case ENVIRONMENT_GET_SYSTEM_DIRECTORY:
    case ENVIRONMENT_GET_SAVE_DIRECTORY: *static_cast<const char**>(data) = directory.c_str(); return true;
    default: return false;
    }
}

void video_refresh(const void*, unsigned, unsigned, std::size_t) {}
void audio_sample(std::int16_t, std::int16_t) {}
std::size_t audio_sample_batch(const std::int16_t*, std::size_t frames) { return frames; }
void input_poll() {}
std::int16_t input_state(unsigned, unsigned, unsigned, unsigned) { return 0; }

template <typename function>
bool bind(void* library, const char* name, function& target)
{
    target = reinterpret_cast<function>(dlsym(library, name));
    if (!target)
        std::fprintf(stderr, "libretro_boot: the core has no %s\n", name);
    return target != nullptr;
}

bool bind_core(void* library, core_api& api)
{
    return bind(library, "retro_set_environment", api.set_environment) &&
           bind(library, "retro_set_video_refresh", api.set_video_refresh) &&
           bind(library, "retro_set_audio_sample", api.set_audio_sample) &&
           bind(library, "retro_set_audio_sample_batch", api.set_audio_sample_batch) &&
           bind(library, "retro_set_input_poll", api.set_input_poll) &&
           bind(library, "retro_set_input_state", api.set_input_state) && bind(library, "retro_init", api.init) &&
           bind(library, "retro_deinit", api.deinit) && bind(library, "retro_get_system_info", api.get_system_info) &&
           bind(library, "retro_load_game", api.load_game) && bind(library, "retro_unload_game", api.unload_game) &&
           bind(library, "retro_run", api.run) && bind(library, "retro_get_memory_data", api.get_memory_data) &&
           bind(library, "retro_get_memory_size", api.get_memory_size);
}

void print_hex(const char* what, const std::uint8_t* bytes, std::size_t count)
{
    std::fprintf(stderr, "%s:", what);
    for (std::size_t i = 0; i < count; ++i)
        std::fprintf(stderr, " %02X", bytes[i]);
    std::fputc('\n', stderr);
}

// One check "KIND:OFFSET=TEXT" against the core's memory; false (said why) when it fails.
bool check(const core_api& api, const std::string& text)
{
    const std::size_t colon = text.find(':');
    const std::size_t equals = text.find('=');
    if (colon == std::string::npos || equals == std::string::npos || equals < colon) {
        std::fprintf(stderr, "libretro_boot: bad check '%s'\n", text.c_str());
        return false;
    }
    const std::string kind = text.substr(0, colon);
    const std::size_t at = std::strtoul(text.substr(colon + 1, equals - colon - 1).c_str(), nullptr, 16);
    const std::string expected = text.substr(equals + 1);
    const bool video = kind == "vram-low";
    if (!video && kind != "wram") {
        std::fprintf(stderr, "libretro_boot: unknown memory '%s'\n", kind.c_str());
        return false;
    }
    const unsigned memory = video ? MEMORY_VIDEO_RAM : MEMORY_SYSTEM_RAM;
    const auto* bytes = static_cast<const std::uint8_t*>(api.get_memory_data(memory));
    const std::size_t size = api.get_memory_size(memory);
    const std::size_t first = video ? at * 2 : at;
    const std::size_t step = video ? 2 : 1;
    if (!bytes || first + step * expected.size() > size) {
        std::fprintf(stderr, "libretro_boot: %s has no bytes at $%zX\n", kind.c_str(), at);
        return false;
    }
    std::vector<std::uint8_t> got;
    for (std::size_t i = 0; i < expected.size(); ++i)
        got.push_back(bytes[first + i * step]);
    if (std::equal(got.begin(), got.end(), expected.begin(), expected.end(),
                   [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); })) {
        std::fprintf(stderr, "libretro_boot: %s at $%zX holds \"%s\"\n", kind.c_str(), at, expected.c_str());
        return true;
    }
    std::fprintf(stderr, "libretro_boot: %s at $%zX does not hold \"%s\"\n", kind.c_str(), at, expected.c_str());
    print_hex("  got", got.data(), got.size());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "Usage: %s <core.so> <image> <frames> <check>...\n", argv[0]);
        return 2;
    }
    std::vector<char> image;
    if (std::FILE* file = std::fopen(argv[2], "rb")) {
        char block[65536];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
            image.insert(image.end(), block, block + got);
        if (std::ferror(file))
            image.clear();
        std::fclose(file);
    }
    if (image.empty()) {
        std::fprintf(stderr, "libretro_boot: cannot read %s\n", argv[2]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "libretro_boot: %s\n", dlerror());
        return 2;
    }
    core_api api{};
    if (!bind_core(library, api))
        return 2;

    api.set_environment(environment);
    api.set_video_refresh(video_refresh);
    api.set_audio_sample(audio_sample);
    api.set_audio_sample_batch(audio_sample_batch);
    api.set_input_poll(input_poll);
    api.set_input_state(input_state);
    api.init();
    system_info info{};
    api.get_system_info(&info);
    std::fprintf(stderr, "libretro_boot: %s %s\n", info.library_name ? info.library_name : "?",
                 info.library_version ? info.library_version : "?");
    const game_info game{argv[2], image.data(), image.size(), nullptr};
    if (!api.load_game(&game)) {
        std::fprintf(stderr, "libretro_boot: the core did not load %s\n", argv[2]);
        api.deinit();
        return 2;
    }
    const long frames = std::strtol(argv[3], nullptr, 10);
    for (long i = 0; i < frames; ++i)
        api.run();

    bool all_hold = true;
    for (int i = 4; i < argc; ++i)
        all_hold = check(api, argv[i]) && all_hold;
    api.unload_game();
    api.deinit();
    // The library stays loaded: some cores do not survive being unloaded.
    return all_hold ? 0 : 1;
}

#include "linker/link_run.hpp"

int main(int argc, char** argv)
{
    return kestrel::linker::run_linker(argc, argv);
}

#include "assembler/driver/run.hpp"

int main(int argc, char** argv)
{
    return kestrel::run_kestrel(argc, argv);
}

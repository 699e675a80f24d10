#include "frontend/program.h"

int main(int argc, char** argv) { return lf::runProgram(argc, argv); }

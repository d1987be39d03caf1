/*
 * Hands the command line to corvane::run and returns its status.
 */
#include "app/run.hpp"

int main(int argc, char** argv) { return corvane::run(argc, argv); }

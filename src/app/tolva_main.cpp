/*
 * Hands the command line to run and returns its result as exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv) {
  return tolva::app::run(argc, argv);
}

/*
 * Parses the command line and hands over to the application, whose result becomes the exit code;
 * bad options exit with 2 and help with 0.
 */
#include <cstdio>

#include "Application.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = dw::app::Options::parse(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), dw::app::Options::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(dw::app::Options::usage(), stdout);
    return 0;
  }
  dw::app::Application app(*options);
  return app.run();
}

// The staff tools are in the client program of a staff build only: a release program carries none of their code
// (the test build tests them in their own library, which the program does not link).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(StaffToolsBuild, TheProgramHasTheStaffToolsOnlyInAStaffBuild) {
  std::ifstream in(DW_CLIENT_PROGRAM, std::ios::binary);
  ASSERT_TRUE(in) << "build the duskwarden target";
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A text of the movie inspector that nothing else in the client says.
  const bool hasInspector = program.find("structure dumped to trace") != std::string::npos;
#if DW_DEBUG_TOOLS
  EXPECT_TRUE(hasInspector);
#else
  EXPECT_FALSE(hasInspector) << "a release program carries none of the staff tools";
#endif
}

}  // namespace

// The digest kit against fixed vectors, under both of the deployment's algorithms, on the client and on the local
// server (devserver/lib/digest.js), so that a change of either side's digest or of its settings shows here.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Managers/REVAD.h"
#include "com/net/Deployment.h"
#include "platform/value/Value.h"
#include "support/ListReads.h"

namespace dw {
namespace {

struct Vector {
  std::string text, sha256, hmac;  // hmac under the key "deployment-key"
};
const Vector VECTORS[] = {
  { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
    "264691f522a95076aabc3523af4cfadaa77ef974eb2befe74d68b5abc4ec8ba2" },
  // a result: char_id, boss id, battle code, damage and payload with nothing between them
  { "70001ene_1AbC-123250eyJzdGF0dXMiOlsxLDIsMyw0LDVdfQ==",
    "c3ded77c5c2bfc8e96f6f5c27ba0f60043ed1a64ec80d16f3b9dd2853cd10ce2",
    "6dd3c66ed2b08f90395f4afffc6d7b5f113315a96315b04e9eac9ec1d802dc0c" },
  // a start: char_id, boss id, enemy summary and agility
  { "70001ene_77id:ene_77|hp:5000|agility:4055", "4921831ca06d74b254a65bf4cc7cf92e89968e5b8589658b17b5f4385b3bfb0a",
    "180c82f578ed5059d79ce5485839f980e9154440096e03041ea81036de60516d" },
  // UTF-8 bytes, not code units
  { "h\xC3\xA4llo \xE5\xBF\x8D", "a0ab8d5529e68ae3b78f95c877efef92dfdaf9f4f251d57788fba2f7e46642ce",
    "7ff607b987056dc4a2dec4da1673721ab7be1817225cf8003f2b9f4587e5300b" },
};

class DigestKit : public ::testing::Test {
 protected:
  void TearDown() override { Deployment::setResultDigest("", ""); }
};

TEST_F(DigestKit, BothOperationsAreTheDeploymentsDigest) {
  for (const bool keyed : { false, true }) {
    Deployment::setResultDigest("", keyed ? "deployment-key" : "");
    for (const Vector& v : VECTORS) {
      SCOPED_TRACE(v.text + (keyed ? " keyed" : " unkeyed"));
      const std::string& expected = keyed ? v.hmac : v.sha256;
      EXPECT_EQ(REVAD::hash(v.text), expected);
      EXPECT_EQ(REVAD::battleHash(v.text), expected);
    }
  }
  // A named algorithm wins over the key's presence.
  Deployment::setResultDigest("sha256", "deployment-key");
  EXPECT_EQ(REVAD::battleHash(ITEM_OF(VECTORS, 1).text), ITEM_OF(VECTORS, 1).sha256);
}

// The local server's kit over the same vectors: `node` prints "hash battleHash" for each vector, under the key
// given in its environment ("" for none).
std::vector<std::string> serverDigests(const std::string& key) {
  platform::Value texts = platform::Value::array();
  for (const Vector& v : VECTORS) texts.push_back(v.text);
  const std::string script =
      "const d = require(process.argv[1]); for (const t of JSON.parse(process.argv[2])) "
      "console.log(d.hash(t) + ' ' + d.battleHash(t));";
  const std::string module = std::string(DW_SOURCE_DIR) + "/devserver/lib/digest.js";
  const std::string list = texts.dump();
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    unsetenv("DUSKWARDEN_RESULT_DIGEST");
    setenv("DUSKWARDEN_RESULT_DIGEST_KEY", key.c_str(), 1);
    execlp("node", "node", "-e", script.c_str(), module.c_str(), list.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::vector<std::string> lines;
  for (size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(text.substr(at, next - at));
  return lines;
}

TEST_F(DigestKit, TheLocalServerComputesTheSameVectors) {
  for (const bool keyed : { false, true }) {
    const std::vector<std::string> lines = serverDigests(keyed ? "deployment-key" : "");
    ASSERT_EQ(lines.size(), std::size(VECTORS)) << "node did not answer";
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& expected = keyed ? VECTORS[i].hmac : VECTORS[i].sha256;
      EXPECT_EQ(lines[i], expected + " " + expected) << VECTORS[i].text;
    }
  }
}

}  // namespace
}  // namespace dw

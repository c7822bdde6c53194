#pragma once
// Markup a hostile server writes into a text that a screen shows as HTML (a history, a news line): an outsized font,
// a link, a picture and a script, each beside a plain word that must still show. A screen that passes its server's
// HTML through the chat's allow-list shows each of them as text: no run of the field takes the size or the link,
// and the tag's own characters are on the screen. Also a copy of the local server's fixtures with some files
// edited, for a server that sends such texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "support/DevServer.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test::hostile {

struct Markup {
  const char* what;
  const char* sent;
  const char* shown;  // a piece of the field's plain text: the tag shown as text
};

inline const std::vector<Markup>& markup() {
  static const std::vector<Markup> cases {
    { "size", "<font size=\"160\">huge</font> word", "<font size=\"160\">huge" },
    { "link", "<a href=\"http://evil.example/\">click</a> word", "<a href=\"http://evil.example/\">click" },
    { "image", "<img src=\"http://evil.example/x.png\"> word", "<img src=\"http://evil.example/x.png\">" },
    { "script", "<script>alert(1)</script> word", "<script>alert(1)</script>" },
  };
  return cases;
}

// The field shows every case as text, and none of its runs takes the outsized font or a link.
inline void expectShownAsText(const platform::display::TextField& field) {
  for (const Markup& m : markup()) {
    EXPECT_NE(field.text().find(m.shown), std::string::npos) << m.what << ": " << field.text();
    EXPECT_NE(field.text().find(" word"), std::string::npos) << m.what;
  }
  for (const platform::display::TextRun& run : field.runs()) {
    EXPECT_LT(run.style.size, 100) << field.text().substr(run.begin, run.end - run.begin);
    EXPECT_EQ(run.style.url, "") << field.text().substr(run.begin, run.end - run.begin);
  }
}

// The local server's fixtures copied into a folder of the test's, with each named JSON file edited.
class EditedFixtures {
 public:
  using Edit = std::function<void(platform::Value&)>;
  explicit EditedFixtures(const std::vector<std::pair<std::string, Edit>>& edits) : m_folder("dw_hostile_markup") {
    namespace fs = std::filesystem;
    fs::copy(DevServer::directory() + "/fixtures", m_folder.path(), fs::copy_options::recursive);
    for (const auto& [file, edit] : edits) {
      const fs::path at = m_folder.path() / file;
      std::ifstream in(at);
      platform::Value v = platform::parseJson(std::string(std::istreambuf_iterator<char>(in), {}));
      EXPECT_FALSE(v.is_null()) << file;
      edit(v);
      std::ofstream(at, std::ios::trunc) << v.dump();
    }
  }
  std::string path() const { return m_folder.path().string(); }

 private:
  TempFolder m_folder;
};

// A suite of the server fixture Base (which names the server's fixtures folder in fixturesFolder) whose server plays
// a copy of its fixtures with every case of markup() as an entry of one history: the first record of the list named in
// the JSON file named (or any other edit of one file). A suite calls serveHistories or serve from its SetUpTestSuite.
template <class Base>
class MarkupServer : public Base {
 protected:
  static void serveHistories(const std::string& file, const std::string& list) {
    serve(file, [list](platform::Value& v) {
      platform::Value& history = ITEM_OF(v[list], 0)["history"];
      history = platform::Value::array();
      for (const Markup& m : markup()) history.push_back(m.sent);
    });
  }
  // The same with any one edit of one file.
  static void serve(const std::string& file, EditedFixtures::Edit edit) {
    fixtures() = std::make_unique<EditedFixtures>(
        std::vector<std::pair<std::string, EditedFixtures::Edit>> { { file, std::move(edit) } });
    Base::fixturesFolder = fixtures()->path();
  }
  static void TearDownTestSuite() {
    Base::fixturesFolder.clear();
    fixtures().reset();
  }

 private:
  static std::unique_ptr<EditedFixtures>& fixtures() {
    static std::unique_ptr<EditedFixtures> held;
    return held;
  }
};

}  // namespace dw::test::hostile

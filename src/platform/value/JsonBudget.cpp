/*
 * Feeds a JSON text to the parser's event interface and turns what stops it into a
 * JsonBudgetCheck. The parser calls the handler for each step, and a false return ends the read
 * there. The handler writes the reason through a reference into the result that checkJsonBudget
 * owns and returns, so that result must outlive the handler.
 */
#include "platform/value/JsonBudget.h"

#include "platform/value/Value.h"

namespace platform {
namespace {

class Census : public nlohmann::json_sax<Value> {
 public:
  Census(size_t maxValues, size_t maxDepth, JsonBudgetCheck& out)
      : m_maxValues(maxValues), m_maxDepth(maxDepth), m_out(out) {}

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    m_out.malformed = e.what();
    return false;
  }

 private:
  // Containers are counted too, through open(), but keys are not: [1,2] makes three values.
  bool value() {
    if (++m_values <= m_maxValues) return true;
    m_out.over = "more than " + std::to_string(m_maxValues) + " values";
    return false;
  }
  bool open() {
    // Depth is tested before the count, so a bracket that breaks both limits is reported as
    // nesting.
    if (++m_depth > m_maxDepth) {
      m_out.over = "nesting deeper than " + std::to_string(m_maxDepth);
      return false;
    }
    return value();
  }
  bool close() {
    --m_depth;
    return true;
  }
  size_t m_maxValues, m_maxDepth;
  JsonBudgetCheck& m_out;
  size_t m_values { 0 }, m_depth { 0 };
};

}  // namespace

JsonBudgetCheck checkJsonBudget(std::string_view text, size_t maxValues, size_t maxDepth) {
  JsonBudgetCheck out;
  Census census(maxValues, maxDepth, out);
  Value::sax_parse(text.begin(), text.end(), &census);
  return out;
}

}  // namespace platform

#include "coop/PveNetworkMessage.h"

#include <cstdint>

namespace dw {

namespace {

using platform::Value;

// Counts values and nesting as the parser meets them and stops it at the first step over a bound, so that a refused
// frame is never built.
class Census : public nlohmann::json_sax<Value> {
 public:
  std::string over;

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
    over = e.what();
    return false;
  }

 private:
  bool value() {
    if (++m_nodes <= PveNetworkMessage::MAX_NODES) return true;
    over = "more than " + std::to_string(PveNetworkMessage::MAX_NODES) + " values";
    return false;
  }
  bool open() {
    if (++m_depth > PveNetworkMessage::MAX_DEPTH) {
      over = "nesting deeper than " + std::to_string(PveNetworkMessage::MAX_DEPTH);
      return false;
    }
    return value();
  }
  bool close() {
    --m_depth;
    return true;
  }
  size_t m_nodes { 0 };
  size_t m_depth { 0 };
};

Value refuse(std::string* refusal, std::string reason) {
  if (refusal) *refusal = std::move(reason);
  return Value(Value::value_t::discarded);
}

}  // namespace

Value PveNetworkMessage::read(std::string_view frame, std::string* refusal) {
  if (frame.size() > MAX_BYTES)
    return refuse(refusal,
                  "a frame of " + std::to_string(frame.size()) + " bytes (at most " + std::to_string(MAX_BYTES) + ")");
  Census census;
  if (!Value::sax_parse(frame.begin(), frame.end(), &census)) return refuse(refusal, census.over);
  Value message = Value::parse(frame.begin(), frame.end(), nullptr, false);
  if (!message.is_object()) return refuse(refusal, "not a JSON object");
  return message;
}

}  // namespace dw

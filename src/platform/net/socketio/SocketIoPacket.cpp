/*
 * Translates between WebSocket frames and packets in two layers: an engine packet is taken from a
 * frame first, and the data of a text message is then decoded as a socket.io packet. The decoders
 * return nullopt, with a reason in error, when the input breaks the format. A binary event or ack
 * comes out with its placeholders still in place, so the caller gathers the announced number of
 * binary frames and then runs reconstructAttachments. Encoding yields the text and its binary
 * frames in one call. No state is kept between calls.
 */
#include "platform/net/socketio/SocketIoPacket.h"

#include <charconv>

namespace platform {

namespace {

bool setError(std::string* error, std::string text) {
  // Returning false lets a bool function report and fail in one statement; a null error means the
  // caller does not want the text.
  if (error) *error = std::move(text);
  return false;
}

// Nesting of JSON payloads accepted from peers; deeper documents are refused before parsing.
constexpr int MAX_DEPTH = 128;

bool tooDeep(std::string_view json) { return platform::jsonNestsDeeperThan(json, MAX_DEPTH); }

}  // namespace

std::optional<EnginePacket> decodeEnginePacket(std::string_view frame, bool binaryFrame, int eio, std::string* error) {
  EnginePacket p;
  if (binaryFrame) {
    p.binary = true;
    if (eio == 3) {
      // Protocol 3 keeps the type byte in front of binary data.
      if (frame.empty() || frame[0] != 4) {
        setError(error, "binary engine packet without the message type");
        return std::nullopt;
      }
      // The byte is the raw value 4, not the digit '4': the frame 04 AA BB leaves the data AA BB.
      frame.remove_prefix(1);
    }
    p.type = EnginePacket::Type::Message;
    p.data = std::string(frame);
    return p;
  }
  if (frame.empty()) {
    setError(error, "empty engine packet");
    return std::nullopt;
  }
  char t = frame[0];
  if (t < '0' || t > '6') {
    // Unprintable bytes are shown as '?', which keeps control characters sent by the peer out of
    // the error text.
    setError(error, std::string("unknown engine packet type '") + (t >= 32 && t < 127 ? std::string(1, t) : "?") + "'");
    return std::nullopt;
  }
  // The enumerators equal the wire digits, so '4' - '0' = 4 gives Message. The frame 42["hi"]
  // leaves 2["hi"] as data, which is the input decodeSocketIoPacket expects.
  p.type = static_cast<EnginePacket::Type>(t - '0');
  p.data = std::string(frame.substr(1));
  return p;
}

std::string encodeEnginePacket(const EnginePacket& packet, int eio) {
  // The type field is not consulted for binary data, as a binary frame stands for a message by
  // itself.
  if (packet.binary) {
    if (eio == 3) return std::string(1, '\x04') + packet.data;
    return packet.data;
  }
  return std::string(1, static_cast<char>('0' + static_cast<int>(packet.type))) + packet.data;
}

std::optional<EngineHandshake> decodeHandshake(std::string_view data, std::string* error) {
  std::string parseError;
  if (tooDeep(data)) {
    setError(error, "engine handshake nested too deeply");
    return std::nullopt;
  }
  Value v = parseJson(data, &parseError);
  if (v.is_discarded() || !v.is_object()) {
    setError(error, "engine handshake is not a JSON object");
    return std::nullopt;
  }
  EngineHandshake h;
  auto sid = v.find("sid");
  if (sid == v.end() || !sid->is_string() || sid->get<std::string>().empty()) {
    setError(error, "engine handshake without a session id");
    return std::nullopt;
  }
  h.sid = sid->get<std::string>();
  // A missing, non-numeric, negative or huge value leaves the default in place instead of failing
  // the handshake. The range is checked before the cast because converting a double that int64_t
  // cannot hold is undefined. Fractions are cut off: 25000.7 becomes 25000.
  auto number = [&](const char* key, int64_t& out) {
    auto it = v.find(key);
    if (it != v.end() && it->is_number() && it->get<double>() >= 0 && it->get<double>() < 1e12)
      out = static_cast<int64_t>(it->get<double>());
  };
  number("pingInterval", h.pingInterval);
  number("pingTimeout", h.pingTimeout);
  number("maxPayload", h.maxPayload);
  return h;
}

// Reads the fields from left to right, with i at the first unread character. For 51-/chat,12["a"]
// the type is 5, the count 1 moves i to 3, the namespace /chat moves it to 9, the id 12 moves it
// to 11, and the rest is parsed as JSON.
std::optional<SocketIoPacket> decodeSocketIoPacket(std::string_view text, std::string* error) {
  SocketIoPacket p;
  size_t i = 0;
  if (text.empty() || text[0] < '0' || text[0] > '6') {
    setError(error, "unknown socket.io packet type");
    return std::nullopt;
  }
  p.type = static_cast<SocketIoPacket::Type>(text[0] - '0');
  i = 1;
  bool binaryType = p.type == SocketIoPacket::Type::BinaryEvent || p.type == SocketIoPacket::Type::BinaryAck;
  if (binaryType) {
    size_t dash = text.find('-', i);
    // The dash found may belong to the payload, as in 5["a-b"]; the length limit and the
    // full-match check below turn such text away.
    if (dash == std::string_view::npos || dash == i || dash - i > 6) {
      setError(error, "binary packet without its attachment count");
      return std::nullopt;
    }
    int count = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + dash, count);
    if (ec != std::errc {} || end != text.data() + dash || count < 0 || count > MAX_ATTACHMENTS) {
      setError(error, "bad attachment count");
      return std::nullopt;
    }
    p.attachments = count;
    i = dash + 1;
  }
  if (i < text.size() && text[i] == '/') {
    size_t comma = text.find(',', i);
    // Without a comma the namespace runs to the end of the text, as in 0/chat.
    size_t end = comma == std::string_view::npos ? text.size() : comma;
    p.nsp = std::string(text.substr(i, end - i));
    // Protocol 4 may add the connect query to the namespace.
    if (size_t q = p.nsp.find('?'); q != std::string::npos) p.nsp.resize(q);
    i = comma == std::string_view::npos ? text.size() : comma + 1;
  }
  size_t digits = i;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits > i) {
    // Fifteen digits always fit in int64_t, so the conversion below cannot overflow and its result
    // needs no check.
    if (digits - i > 15) {
      setError(error, "acknowledgement id too long");
      return std::nullopt;
    }
    std::from_chars(text.data() + i, text.data() + digits, p.id);
    i = digits;
  }
  if (i < text.size()) {
    std::string_view json = text.substr(i);
    if (tooDeep(json)) {
      setError(error, "socket.io payload nested too deeply");
      return std::nullopt;
    }
    std::string parseError;
    p.data = parseJson(json, &parseError);
    if (p.data.is_discarded()) {
      setError(error, "socket.io payload is not JSON: " + parseError);
      return std::nullopt;
    }
    p.hasData = true;
  }
  // Checks the payload's shape for the type, so that callers can rely on it. After this an event
  // has a string in data[0], for example.
  switch (p.type) {
    case SocketIoPacket::Type::Event:
    case SocketIoPacket::Type::BinaryEvent:
      if (!p.hasData || !p.data.is_array() || p.data.empty() || !p.data[0].is_string()) {
        setError(error, "event without a name");
        return std::nullopt;
      }
      break;
    case SocketIoPacket::Type::Ack:
    case SocketIoPacket::Type::BinaryAck:
      // An ack is useless without the id it answers, but it may lack a payload; hasData is then
      // false.
      if (p.id < 0 || (p.hasData && !p.data.is_array())) {
        setError(error, "acknowledgement without an id or arguments");
        return std::nullopt;
      }
      break;
    case SocketIoPacket::Type::Connect:
      if (p.hasData && !p.data.is_object()) {
        setError(error, "connect packet with a payload that is not an object");
        return std::nullopt;
      }
      break;
    case SocketIoPacket::Type::Error:
      if (p.hasData && !p.data.is_string() && !p.data.is_object()) {
        setError(error, "error packet with a payload that is neither a text nor an object");
        return std::nullopt;
      }
      break;
    case SocketIoPacket::Type::Disconnect:
      if (p.hasData) {
        setError(error, "disconnect packet with a payload");
        return std::nullopt;
      }
      break;
  }
  return p;
}

namespace {

// Walks the value depth first and swaps placeholders for bytes in place. When it fails, the
// replacements made so far stay in v, so the caller should discard the value.
bool reconstructIn(Value& v, std::vector<std::string>& attachments, std::vector<bool>& used, std::string* error,
                   int depth) {
  if (depth > MAX_DEPTH) return setError(error, "payload nested too deeply");
  if (v.is_object()) {
    auto marker = v.find("_placeholder");
    // An object whose _placeholder is absent, false or not a boolean is ordinary data and is
    // walked like any other.
    if (marker != v.end() && marker->is_boolean() && marker->get<bool>()) {
      auto num = v.find("num");
      if (num == v.end() || !num->is_number_integer()) return setError(error, "placeholder without a number");
      int64_t n = num->get<int64_t>();
      // With two attachments the numbers 0 and 1 pass; 2 and -1 are refused before they can index
      // the vectors.
      if (n < 0 || n >= static_cast<int64_t>(attachments.size()))
        return setError(
            error, "placeholder for attachment " + std::to_string(n) + " of " + std::to_string(attachments.size()));
      if (used[static_cast<size_t>(n)]) return setError(error, "attachment used twice");
      used[static_cast<size_t>(n)] = true;
      const std::string& bytes = attachments[static_cast<size_t>(n)];
      // This assignment destroys the object that marker and num point into, so neither may be used
      // afterwards.
      v = Value::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
      return true;
    }
    for (auto& [key, child] : v.items())
      if (!reconstructIn(child, attachments, used, error, depth + 1)) return false;
  } else if (v.is_array()) {
    for (auto& child : v)
      if (!reconstructIn(child, attachments, used, error, depth + 1)) return false;
  }
  return true;
}

// Replaces binary values in the order they are met. The number in a placeholder is the index of
// its bytes in out, so the first gets 0 and the second 1.
void deconstructIn(Value& v, std::vector<std::string>& out) {
  if (v.is_binary()) {
    const auto& bytes = v.get_binary();
    // The bytes must be copied out before v is overwritten, since they are a reference into v.
    out.emplace_back(bytes.begin(), bytes.end());
    v = Value { { "_placeholder", true }, { "num", static_cast<int64_t>(out.size() - 1) } };
  } else if (v.is_object()) {
    for (auto& [key, child] : v.items()) deconstructIn(child, out);
  } else if (v.is_array()) {
    for (auto& child : v) deconstructIn(child, out);
  }
}

}  // namespace

bool reconstructAttachments(Value& data, std::vector<std::string>& attachments, std::string* error) {
  std::vector<bool> used(attachments.size(), false);
  return reconstructIn(data, attachments, used, error, 0);
}

bool hasBinary(const Value& v) {
  if (v.is_binary()) return true;
  if (v.is_object() || v.is_array()) {
    for (const auto& child : v)
      if (hasBinary(child)) return true;
  }
  return false;
}

EncodedSocketIoPacket encodeSocketIoPacket(const SocketIoPacket& packet) {
  EncodedSocketIoPacket out;
  SocketIoPacket::Type type = packet.type;
  // Works on a copy because deconstructIn rewrites the value, while the caller's packet must stay
  // as it was.
  Value data = packet.data;
  if (packet.hasData && hasBinary(data)) {
    deconstructIn(data, out.attachments);
    if (type == SocketIoPacket::Type::Event) type = SocketIoPacket::Type::BinaryEvent;
    if (type == SocketIoPacket::Type::Ack) type = SocketIoPacket::Type::BinaryAck;
  }
  out.text = std::to_string(static_cast<int>(type));
  // The count comes from the attachments just extracted, not from packet.attachments. An event
  // with id 12 in /chat and one binary argument begins with 51-/chat,12.
  if (type == SocketIoPacket::Type::BinaryEvent || type == SocketIoPacket::Type::BinaryAck)
    out.text += std::to_string(out.attachments.size()) + "-";
  // The root namespace is left out; the decoder falls back to "/" when none is given.
  if (!packet.nsp.empty() && packet.nsp != "/") out.text += packet.nsp + ",";
  if (packet.id >= 0) out.text += std::to_string(packet.id);
  // Invalid UTF-8 in a string is written as the replacement character; the default handler of
  // dump() would throw.
  if (packet.hasData) out.text += data.dump(-1, ' ', false, Value::error_handler_t::replace);
  return out;
}

}  // namespace platform

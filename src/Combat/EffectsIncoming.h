#pragma once
// The record an effect is applied from and whose it is; internal to the effects engine (EffectsApply.cpp,
// EffectsInstant.cpp).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "Combat/EffectsManager.h"

namespace dw {

// The record being applied and whose it is: the caller's own (written into as the engine goes, copied when stored),
// handed over (written into, then stored itself) or lent (only read; the first write makes a copy that is ours from
// then on, and one stored unwritten is copied).
struct EffectsManager::Incoming {
  enum class Hand : uint8_t { Own, Ours, Lent };
  Incoming(platform::Value& record, Hand hand) : m_record(&record), m_read(&record), m_hand(hand) {}
  explicit Incoming(const platform::Value& record) : m_read(&record), m_hand(Hand::Lent) {}

  const platform::Value& read() const { return *m_read; }
  platform::Value& write() {
    if (m_hand == Hand::Lent) detach();
    return *m_record;
  }
  // A copy of our own from here on, whoever held the record; the caller's own is left as it stands.
  void detach() {
    m_copy = m_hand == Hand::Ours ? std::move(*m_record) : *m_read;
    m_record = &m_copy;
    m_read = &m_copy;
    m_hand = Hand::Ours;
  }
  bool own() const { return m_hand == Hand::Own; }
  bool lent() const { return m_hand == Hand::Lent; }
  EffectRecord store() {
    return m_hand == Hand::Ours ? EffectsManager::storeEffect(std::move(*m_record))
                                : EffectsManager::cloneEffect(*m_read);
  }
  // After store(): the record whose fields stand for the one given (the stored one where that was moved).
  const platform::Value& kept(const EffectRecord& stored) const { return m_hand == Hand::Ours ? *stored : *m_read; }

 private:
  platform::Value* m_record { nullptr };
  const platform::Value* m_read;
  platform::Value m_copy;
  Hand m_hand;
};

// A record's `effect` as getString gives it, copied into room of its own (only a long one goes to the heap): the
// record may be written or let go while the id is still compared.
class EffectIdCopy {
 public:
  explicit EffectIdCopy(const platform::Value& record) {
    const platform::Value& effect = platform::at(record, "effect");
    if (effect.is_string() && effect.get_ref<const std::string&>().size() <= sizeof(m_short)) {
      const std::string& text = effect.get_ref<const std::string&>();
      std::memcpy(m_short, text.data(), text.size());
      m_view = std::string_view(m_short, text.size());
    } else {
      m_long = platform::getString(record, "effect");
      m_view = m_long;
    }
  }
  EffectIdCopy(const EffectIdCopy&) = delete;
  EffectIdCopy& operator=(const EffectIdCopy&) = delete;
  operator std::string_view() const { return m_view; }  // NOLINT: read as the id
  std::string_view view() const { return m_view; }

 private:
  char m_short[40];
  std::string m_long;
  std::string_view m_view;
};

}  // namespace dw

/*
 * Turns random draws into battle values, taken from the installed generator when there is one.
 */
#include "Combat/BattleRoll.h"

#include "com/utils/NumberUtil.h"

namespace dw {

namespace {
PM_PRNG* installed = nullptr;
}

int32_t battleRoll() { return installed ? NumberUtil::getRandomInt(*installed) : NumberUtil::getRandomInt(); }

double battleFraction() { return installed ? NumberUtil::getRandom(*installed) : NumberUtil::getRandom(); }

int32_t battleRandomInt(int32_t lowest, int32_t highest) {
  return installed ? NumberUtil::randomInt(lowest, highest, *installed) : NumberUtil::randomInt(lowest, highest);
}

// The generator is not owned and must outlive the guard. Guards nest, each restoring the one
// before, so drop them in reverse order.
BattleRollSource::BattleRollSource(PM_PRNG& generator) : m_previous(installed) { installed = &generator; }

BattleRollSource::~BattleRollSource() { installed = m_previous; }

}  // namespace dw

#include "Combat/BattleRoll.h"

#include "com/utils/NumberUtil.h"

namespace dw {

namespace {
PM_PRNG* installed = nullptr;
}

int32_t battleRoll() { return installed ? NumberUtil::getRandomInt(*installed) : NumberUtil::getRandomInt(); }

double battleFraction() { return installed ? NumberUtil::getRandom(*installed) : NumberUtil::getRandom(); }

BattleRollSource::BattleRollSource(PM_PRNG& generator) : previous_(installed) { installed = &generator; }

BattleRollSource::~BattleRollSource() { installed = previous_; }

}  // namespace dw

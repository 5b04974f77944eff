#include "SpiderRules.h"

#include <algorithm>
#include <cinttypes>

#include "CommanBridge.h"
#include "GameCatalogues.h"
#include "platform/engine/Log.h"

namespace {

constexpr int64_t kMillisPerMinute = 60000;
// A century: far beyond any growth in the catalogues, so a longer timer is damaged data.
constexpr int64_t kMaxHatchMinutes = 100LL * 365 * 24 * 60;

}  // namespace

void SpiderRules::applyHatching(SpiderData& spider, int64_t now)
{
    if (spider.eggToHatchTime == 0 || spider.eggToHatchTime_init == 0) return;
    // Saved and synced timers are untrusted: one beyond what the arithmetic holds counts as hatched.
    int64_t msLeft = 0;
    const bool overflows = __builtin_sub_overflow(spider.eggToHatchTime, now, &msLeft);
    const int64_t left = CommanBridge::getMilisecondToMinuts(msLeft);
    const bool sane = !overflows && left <= kMaxHatchMinutes && spider.eggToHatchTime_init > 0 &&
                      spider.eggToHatchTime_init <= kMaxHatchMinutes;
    if (!sane)
        engine::log("Spider %d: hatch timer out of range (end %" PRId64 ", %" PRId64 " minutes), hatched", spider.no,
                    spider.eggToHatchTime, spider.eggToHatchTime_init);
    if (!sane || left < 1) {
        spider.growth = kFullGrowth;
        spider.eggToHatchTime = 0;
        spider.eggToHatchTime_init = 0;
        return;
    }
    // An end further away than the whole duration (a clock set back) leaves a fresh egg.
    const int64_t growth = (spider.eggToHatchTime_init - left) * 100 / spider.eggToHatchTime_init;
    spider.growth = static_cast<int32_t>(std::max<int64_t>(growth, 0));
}

int32_t SpiderRules::msPerStrengthPoint(const SpiderData& spider)
{
    const SpiderInfo& info = spider.spiderData;
    const SpiderInitiallyData* pattern =
        GameCatalogues::findSpiderTemplate(info.spiderNo, info.spiderColor, info.spiderType);
    if (!pattern || spider.totalStrength <= 0) return 0;
    return static_cast<int32_t>(pattern->strengthRegenMinutes * kMillisPerMinute / spider.totalStrength);
}

void SpiderRules::regainStrength(SpiderData& spider, int32_t msPerPoint, int64_t now)
{
    if (msPerPoint <= 0 || spider.strengthToIncTime_init == 0) return;
    const int64_t elapsed = now - spider.strengthToIncTime_init;
    if (elapsed <= msPerPoint) return;
    const int64_t gained = elapsed / msPerPoint;
    spider.strengthToIncTime_init = now - (elapsed - gained * msPerPoint);
    if (spider.strength + gained > spider.totalStrength) {
        spider.strength = spider.totalStrength;
        spider.strengthToIncTime_init = 0;
    } else {
        spider.strength += static_cast<int32_t>(gained);
    }
}

// CommanBridge's side of the app's Java activity: the static methods the game calls, and the
// natives the Java side calls back.
#include <functional>
#include <string>

#include "AdNetwork.h"
#include "CommanBridge.h"
#include "FacebookBridge.h"
#include "GameData.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/System.h"
#include "platform/javaside/JavaSide.h"

namespace {

// The Java calls in this file go to this one class, read from the settings at the time of the
// call.
const std::string& activityClass() { return engine::Settings::get().javaClassPath; }

std::string supportMailUrl()
{
    // The two %s take the support address and then the app's display name, so the arguments of
    // format must keep that order.
    const char* const pattern = "mailto:%s?cc=&subject=%s Support &body=Please write below your feedback / issue:";
    const engine::Settings& settings = engine::Settings::get();
    return format(pattern, settings.supportAddress.c_str(), settings.appDisplayName.c_str());
}

}  // namespace

bool CommanBridge::isInternetConnected() { return javaside::callStaticBool(activityClass(), "isConnected", "()Z"); }

void CommanBridge::showNetworkErrorMessage()
{
    javaside::callStaticVoid(activityClass(), "showNetworkErrorMessage", "()V");
}

void CommanBridge::shareMessage(const char* text)
{
    // A null text goes out as an empty one, so the Java method gets a string argument either way.
    javaside::callStaticVoid(activityClass(), "shareMessage", "(Ljava/lang/String;)V", {text ? text : ""});
}

void CommanBridge::openSupportMail()
{
    // The store page is the fallback, opened only when openURL answers false for the mail link.
    if (engine::System::openURL(supportMailUrl())) return;
    engine::System::openURL(engine::Settings::get().storePageUrl);
}

void CommanBridge::initPlugins()
{
    AdNetwork::getInstance()->initPlugins();
    FacebookBridge::getInstance()->initPlugins();
}

void CommanBridge::loadPlugins()
{
    AdNetwork::getInstance()->loadPlugins();
    FacebookBridge::getInstance()->loadPlugins();
}

namespace javanatives {

void initscale(const std::string& text)
{
    // The text is captured by value, because the caller's string may be gone by the time the main
    // thread runs this.
    javaside::postNative([text] { initscaleText = text; });
}

void initscale1(const std::string& text)
{
    javaside::postNative([text] { initscale1Text = text; });
}

// Answered at once on the caller's thread: the settings do not change while the game runs.
std::string initScaleVal() { return engine::Settings::get().adSdkKey; }

std::string initStartApp() { return engine::Settings::get().adAppId; }

void resetviewscale(float bannerHeight)
{
    // Only the number is captured; the frame height is read inside the posted work, on the main
    // thread and as it is then.
    javaside::postNative([bannerHeight] {
        float frameHeight = CurscreenSize.height;
        // Written as a negated "all hold" so that a NaN, which fails each comparison, is ignored
        // too. It also keeps a zero height out of the division below and a ratio of 0 or less out
        // of AdNetwork.
        if (!(frameHeight > 0 && bannerHeight >= 0 && bannerHeight < frameHeight)) {
            engine::log("Banner height %f ignored on a frame %f high", bannerHeight, frameHeight);
            return;
        }
        // A banner 150 high on a frame of 1500 leaves 1 - 0.1 = 0.9 of the height; a banner of
        // height 0 gives 1, the same ratio as resetviewscale1.
        AdNetwork::getInstance()->setViewScaleRatio(1 - bannerHeight / frameHeight, 0);
    });
}

void resetviewscale1()
{
    javaside::postNative([] { AdNetwork::getInstance()->setViewScaleRatio(1.0f, 0); });
}

void rewardAdSuccessCallback()
{
    javaside::postNative([] { AdNetwork::getInstance()->rewardAdSuccess(); });
}

void rewardAdFailedCallback()
{
    javaside::postNative([] { AdNetwork::getInstance()->showRewardAdWithSequence(); });
}

void failedToLoadBanner() {}

void volumeOff()
{
    // The class name is needed: a plain volumeOff() in this namespace would name this native,
    // which would post itself again without end.
    javaside::postNative([] { CommanBridge::volumeOff(); });
}

void volumeOn()
{
    javaside::postNative([] { CommanBridge::volumeOn(); });
}

void saveShareCallback() {}

}  // namespace javanatives

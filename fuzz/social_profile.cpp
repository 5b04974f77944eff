// The social network's reply with the player's own profile, as the login hands it to the game
// (its id, names, e-mail and picture address go into the profile), then the picture downloaded
// from that address, shown as the avatar. Input: the reply, a part line, the picture's bytes.
// fuzz-options: -max_len=16384 -dict=json.dict
#include <cstdint>
#include <string>
#include <vector>

#include "FacebookBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "platform/engine/TestDriver.h"
#include "platform/social/Social.h"
#include "support/FuzzSupport.h"
#include "tests/platform/ImageBytes.h"

std::vector<std::string> fuzzSeeds()
{
    const std::string local = social::LocalProfileSocial::profileJson();
    std::string withPicture = local;
    withPicture.replace(withPicture.find(R"("url":"")"), 8, R"("url":"https://pictures.test/avatar.png")");
    const engine::Bytes picture = pngBytes(8, 8);
    return {local, fuzz::joinParts({withPicture, std::string(picture.begin(), picture.end())})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame(false);
    const auto http = fuzz::useScriptedServer();
    const std::vector<std::string> parts = fuzz::splitParts(data, size);
    FacebookBridge::getInstance()->onAPI("me_more", parts[0]);
    if (http->pendingCount() > 0 && parts.size() > 1) {
        http->answer(0, 200, parts[1]);
        engine::test::step();
    }
    GameApplication::getPhotoTextureFromString(my_info.photo);
    return 0;
}

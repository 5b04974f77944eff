// A request body as the local game server decodes it: the form fields, their limits and the gift
// detail check. Fields the game's own encoder writes must decode to what it encoded.
// fuzz-options: -max_len=65536 -dict=form.dict
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ServerRequests.h"
#include "platform/engine/Http.h"
#include "support/FuzzSupport.h"
#include "tools/game-server/lib/FormFields.h"
#include "tools/game-server/lib/RequestLimits.h"

using gameserver::FormFields;

std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    FormBody sync;
    sync.add("device_id=%s", "device-0123456789");
    ServerRequests::addAccountRecord(sync);
    FormBody gift;
    gift.add("gift_from=%s", "AB12CD").add("&gift_to=%s", "EF34GH").add("&giftdetail=%s", fuzz::kSpiderGift);
    return {sync.text(), gift.text(), FormBody().add("gift_to=%s", "EF34GH").text()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const FormFields form = FormFields::parse(body, gameserver::kMaxFormFields);
    gameserver::withinFieldLimits(form);
    if (auto detail = form.get("giftdetail")) gameserver::isGiftDetail(*detail);

    std::string encoded;
    for (const FormFields::Field& field : form.all())
        encoded +=
            (encoded.empty() ? "" : "&") + engine::formEncode(field.first) + "=" + engine::formEncode(field.second);
    if (FormFields::parse(encoded).all() != form.all())
        fuzz::fail("fields encoded by the game decode otherwise: %s", encoded.c_str());
    return 0;
}

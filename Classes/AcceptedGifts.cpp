/*
 * Keeps an accepted gift as a row of the shared mailBoxData_var and follows it until the server
 * has taken the gift off its own list. store adds the row with giftDeletePending set; confirm
 * later clears that flag or withdraw erases the row, and both leave a row alone once it no longer
 * waits. At start-up resendDeletes posts the delete request for waiting rows, and each reply goes
 * through readDeleteReply and onResentDelete back into confirm.
 */
#include "AcceptedGifts.h"

#include <algorithm>

#include "GameApplication.h"
#include "MailboxDeliveries.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kStatusConsumed = 1;
constexpr int32_t kStatusGone = 0;

MailBoxData* rowOf(int32_t giftId)
{
    // Zero stands for no id. Several rows may carry it, so a match would pick the first of them
    // and let confirm or withdraw change the wrong delivery.
    if (giftId == 0) return nullptr;
    auto row = std::find_if(mailBoxData_var.begin(), mailBoxData_var.end(),
                            [giftId](const MailBoxData& delivery) { return delivery.giftId == giftId; });
    return row == mailBoxData_var.end() ? nullptr : &*row;
}

void onResentDelete(int32_t giftId, const engine::HttpResponse& response)
{
    switch (AcceptedGifts::readDeleteReply(response)) {
    case AcceptedGifts::DeleteReply::Consumed:
    case AcceptedGifts::DeleteReply::Gone:
        // Gone too: an earlier request of this device was taken and its answer lost.
        AcceptedGifts::confirm(giftId);
        break;
    case AcceptedGifts::DeleteReply::Unclear:
    case AcceptedGifts::DeleteReply::Failed:
        engine::log("Accepted gift %d: the server has not consumed it yet, asked again at the next start", giftId);
        break;
    }
}

}  // namespace

AcceptedGifts::DeleteReply AcceptedGifts::readDeleteReply(const engine::HttpResponse& response)
{
    if (!ServerRequests::counts(response)) return DeleteReply::Failed;
    const rapidjson::Document reply = ServerRequests::readReply(response);
    const rapidjson::Value* status = ServerRequests::member(reply, "status");
    if (!status || !status->IsNumber()) return DeleteReply::Unclear;
    // Compared as doubles, so 1 and 1.0 both mean consumed, while 2 or 0.5 ends as Unclear and the
    // row keeps waiting.
    if (status->GetDouble() == kStatusConsumed) return DeleteReply::Consumed;
    if (status->GetDouble() == kStatusGone) return DeleteReply::Gone;
    return DeleteReply::Unclear;
}

FormBody AcceptedGifts::deleteRequest(int32_t giftId) { return FormBody().add("id=%d", giftId); }

bool AcceptedGifts::store(const Gift& gift)
{
    if (isHeld(gift.id)) return true;
    std::optional<MailBoxData> row = MailboxDeliveries::fromGift(gift);
    if (!row) return false;
    if (gift.id == 0) engine::log("Accepted gift without an id: it cannot be told apart when listed again");
    row->giftId = gift.id;
    // Set before the row is saved: a process killed before the server answers still finds the gift
    // waiting at the next start.
    row->giftDeletePending = true;
    mailBoxData_var.push_back(std::move(*row));
    GameApplication::updateUserDataWithCollections();
    return true;
}

bool AcceptedGifts::isHeld(int32_t giftId) { return rowOf(giftId) != nullptr; }

void AcceptedGifts::confirm(int32_t giftId)
{
    MailBoxData* row = rowOf(giftId);
    if (!row || !row->giftDeletePending) return;
    row->giftDeletePending = false;
    GameApplication::updateUserDataWithCollections();
}

void AcceptedGifts::withdraw(int32_t giftId)
{
    const MailBoxData* row = rowOf(giftId);
    if (!row || !row->giftDeletePending) return;
    // The row points into the vector's storage, so its distance from data() is its index: data() +
    // 2 erases begin() + 2.
    mailBoxData_var.erase(mailBoxData_var.begin() + (row - mailBoxData_var.data()));
    GameApplication::updateUserDataWithCollections();
}

void AcceptedGifts::resendDeletes(const std::vector<Gift>& listed)
{
    // A gift still listed was not consumed, whatever an earlier reply said, so even a confirmed
    // row waits again.
    for (const Gift& gift : listed)
        if (MailBoxData* row = rowOf(gift.id)) row->giftDeletePending = true;
    for (const MailBoxData& delivery : mailBoxData_var) {
        if (!delivery.giftDeletePending || delivery.giftId == 0) continue;
        const int32_t giftId = delivery.giftId;
        engine::log("Accepted gift %d: asking the server again to consume it", giftId);
        ServerRequests::post(kDeletePath, deleteRequest(giftId),
                             [giftId](const engine::HttpResponse& response) { onResentDelete(giftId, response); });
    }
}

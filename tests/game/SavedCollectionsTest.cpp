/*
 * Fixes the exact JSON text each saved collection is written as, and checks that reading such text
 * restores the game's lists even when it is reordered, damaged or followed by a crash. The first
 * group calls the SavedCollections writers and readers directly. The fixture tests go through
 * CommanBridge, which moves the global lists to and from the key-value store: they fill the
 * globals, save, change the stored text or clear the globals, read again and compare. A collection
 * has to be read once before it is saved, so the fixture loads the empty store first.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "SplashScreen.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

// Survives only if both writing and reading keep 64 bits; a 32-bit step on the way would change it
// and fail the read-back checks.
constexpr int64_t kHatchInstant = 1600000000000LL;  // above 2^31

// The base spider that most tests copy and then change. Its strength is left at the default, which
// the golden text shows as "0": a member that was not set is still written.
SpiderData crimsonStarter()
{
    SpiderData spider;
    spider.no = 1;
    // In order: spiderNo, spiderColor, spiderType, name, rarity, value, maxValue. The saved text
    // sorts these members by name, so its order cannot be used to fill in this list.
    spider.spiderData = {1, 5, 1, "Crimson Plumavexus", 1, 7, 15};
    spider.matchboxPosition = 101;
    spider.growth = 100;
    spider.totalStrength = 49;
    spider.fightWon = 2;
    spider.fightLost = 1;
    spider.eggToHatchTime = kHatchInstant;
    spider.eggToHatchTime_init = 35;
    spider.isTamed = true;
    // Set to a value other than zero so that EveryCollectionReadsBackExactly can tell a member
    // that is not saved (it comes back as 0) from one that is.
    spider.strengthToIncTime_init = 123;  // never saved
    return spider;
}

// A delivery of a habitat item, so its spiderData stays at the defaults. The writer still puts out
// the whole spiderData object, with zeros and an empty name.
MailBoxData roseDelivery()
{
    MailBoxData delivery;
    // In order: No, strength, habitatType, name.
    delivery.habitatData = {3, 5, 2, "Rose"};
    delivery.itemType = 2;
    delivery.deliverytime = kHatchInstant + 60000;
    delivery.deliverytime_init = 90;
    delivery.processPercentage = 40;
    delivery.instantDeliveryPotion = 3;
    return delivery;
}

// The outer list holds matchboxes and the inner one their compartments, which gives the two
// numbers in a saved name: the first compartment of the second matchbox is Matchesbox_2_1. One
// compartment has an item and one has none, to cover both forms of matchBoxData.
std::vector<std::vector<MatchesBoxData>> twoMatchboxes()
{
    MatchesBoxData forest{0, "Forest", 0, true, {{3, 115.0f, 525.0f, 2}}};
    MatchesBoxData bamboo{1, "Bamboo", 0, false, {}};
    return {{forest}, {bamboo}};
}

// One species with two colours, of which one is open, so total is 2 and current is 1. After the
// name come spiderNo, spiderColor, spiderType, total and current; in a colour entry the last two
// are price and isOpen.
SpiderdexData twoColourSpecies()
{
    SpiderdexData species{"Sapphire Plumavexus", 1, 1, 1, 2, 1, {}};
    species.spiders = {{"Sapphire Plumavexus", 1, 1, 1, 11, true}, {"Indigo Plumavexus", 1, 2, 1, 12, false}};
    return species;
}

AchievementsData levelTwo() { return {"123456", "Level_2", "You reached level 2", "01 Jan 12:00 AM", 1}; }

// Members come out sorted by bytes and every scalar is a string.
TEST(SavedCollectionTexts, GoldenTexts)
{
    // Sorting by bytes puts a name before any longer name that starts with it, as with
    // eggToHatchTime and eggToHatchTime_init. A flag is written as "1" or "0", not as a JSON
    // boolean.
    EXPECT_EQ(SavedCollections::writeSpiders({crimsonStarter()}),
              R"({"Spider_1":{"eggToHatchTime":"1600000000000","eggToHatchTime_init":"35","fightLost":"1",)"
              R"("fightWon":"2","growth":"100","isTamed":"1","matchboxPosition":"101","no":"1","spiderData":)"
              R"({"maxValue":"15","name":"Crimson Plumavexus","rarity":"1","spiderColor":"5","spiderNo":"1",)"
              R"("spiderType":"1","value":"7"},"strength":"0","totalStrength":"49"}})");
    // Capital letters have lower byte values than small ones, so "No" comes before "habitatType".
    EXPECT_EQ(SavedCollections::writeMailbox({roseDelivery()}),
              R"({"Mailbox_1":{"deliverytime":"1600000060000","deliverytime_init":"90","habitatData":)"
              R"({"No":"3","habitatType":"2","name":"Rose","strength":"5"},"instantDeliveryPotion":"3",)"
              R"("itemType":"2","processPercentage":"40","spiderData":{"maxValue":"0","name":"","rarity":"0",)"
              R"("spiderColor":"0","spiderNo":"0","spiderType":"0","value":"0"}}})");
    // Positions are written with six decimals, 115 as "115.000000", and an empty item list as {}.
    // Items are numbered from 1 within their own compartment.
    EXPECT_EQ(SavedCollections::writeMatchboxes(twoMatchboxes()),
              R"({"Matchesbox_1":{"Matchesbox_1_1":{"cutintime":"0","isOpen":"1","matchBoxData":)"
              R"({"MatchesboxData_item_1":{"itemNo":"3","positionX":"115.000000","positionY":"525.000000",)"
              R"("type":"2"}},"name":"Forest","no":"0"}},"Matchesbox_2":{"Matchesbox_2_1":{"cutintime":"0",)"
              R"("isOpen":"0","matchBoxData":{},"name":"Bamboo","no":"1"}}})");
    // The colour entries stand beside the species' own members, not in an object of their own.
    // They come first because the capital S sorts before the c of "current".
    EXPECT_EQ(SavedCollections::writeSpiderdex({twoColourSpecies()}),
              R"({"SpiderDex_1":{"SpiderDex_1_1":{"isOpen":"1","name":"Sapphire Plumavexus","price":"11",)"
              R"("spiderColor":"1","spiderNo":"1","spiderType":"1"},"SpiderDex_1_2":{"isOpen":"0",)"
              R"("name":"Indigo Plumavexus","price":"12","spiderColor":"2","spiderNo":"1","spiderType":"1"},)"
              R"("current":"1","name":"Sapphire Plumavexus","spiderColor":"1","spiderNo":"1","spiderType":"1",)"
              R"("total":"2"}})");
    EXPECT_EQ(SavedCollections::writeFriends({{"Ann", "abcd1234"}}),
              R"({"Friend_1":{"code":"abcd1234","name":"Ann"}})");
    EXPECT_EQ(SavedCollections::writeFriends({}), "{}");
    EXPECT_EQ(SavedCollections::writeAchievements({levelTwo()}),
              R"({"Achievement_1":{"description":"You reached level 2","photo":"123456",)"
              R"("time":"01 Jan 12:00 AM","title":"Level_2","type":"1"}})");
}

// A row from a friend's gift carries the gift's id and whether the server has still to consume it;
// every other row is written as before, and a row saved before these existed reads as no gift.
TEST(SavedCollectionTexts, AGiftRowKeepsItsIdAndARowWithoutOneReadsAsNoGift)
{
    // The second delivery in the text is the same one without a gift, so the two rows differ in
    // nothing but the gift members.
    MailBoxData gift = roseDelivery();
    gift.giftId = 42;
    gift.giftDeletePending = true;
    const std::string text = SavedCollections::writeMailbox({gift, roseDelivery()});
    EXPECT_NE(text.find(R"("deliverytime_init":"90","giftDeletePending":"1","giftId":"42","habitatData")"),
              std::string::npos);
    // The search starts at the second row's name; from the start of the text it would find the
    // first row's gift members.
    EXPECT_EQ(text.find("gift", text.find("Mailbox_2")), std::string::npos);
    EXPECT_EQ(SavedCollections::readMailbox(text), (std::vector<MailBoxData>{gift, roseDelivery()}));

    const std::string older = SavedCollections::writeMailbox({roseDelivery()});
    EXPECT_EQ(SavedCollections::readMailbox(older), std::vector<MailBoxData>{roseDelivery()});
    // A gift the server has already consumed keeps its id: the id has to survive a save and a read
    // even when nothing is pending.
    gift.giftDeletePending = false;
    const std::string confirmed = SavedCollections::writeMailbox({gift});
    EXPECT_EQ(SavedCollections::readMailbox(confirmed), std::vector<MailBoxData>{gift});
}

// Escapes, extreme numbers and the byte order of numbered names (10 before 2), and the readers
// giving back what writes the same bytes again.
TEST(SavedCollectionTexts, EscapesExtremeNumbersAndNameOrderKeepTheirBytes)
{
    const std::string odd = "q\"b\\s/t\tn\nc\x01\x1f\x7f\xC3\xA9 \xE2\x82\xAC";
    std::vector<FriendsData> friends;
    // Eleven friends are needed for Friend_10 and Friend_11 to exist; both sort between Friend_1
    // and Friend_2. The odd name goes to the second friend, so it appears fourth in the text.
    for (int n = 1; n <= 11; ++n) friends.push_back({n == 2 ? odd : "F" + std::to_string(n), "c" + std::to_string(n)});
    SpiderData extreme = crimsonStarter();
    extreme.no = INT32_MIN;
    extreme.spiderData = {INT32_MAX, -1, 3, odd, 0, INT32_MIN, -7};
    extreme.eggToHatchTime = INT64_MAX;
    extreme.eggToHatchTime_init = INT64_MIN;
    MatchesBoxData compartment{3, odd, -5, false, {}};
    // Floats near ten million lie 1 apart, so positionX has to show the rounding: for n = 4 the
    // sum 9999999.5 is a tie and goes to the even 10000000, for n = 5 the sum 9999999.375 becomes
    // 9999999. FLT_MAX makes the writer put out all 39 digits before the point, without an
    // exponent.
    for (int n = 1; n <= 10; ++n)
        compartment.matchBoxData.push_back({n, n * -0.125f + 1e7f, n == 1 ? FLT_MAX : 0.1f * n, n});
    std::vector<std::vector<MatchesBoxData>> matchboxes(10, {MatchesBoxData{1, "B", 0, true, {}}});
    // resize keeps the compartment that is already there, so Matchesbox_1_1 is still named "B" and
    // the nine new ones are "F". The next line then replaces the second of them. With ten
    // matchboxes and ten compartments both numbers of a name reach two digits.
    matchboxes[0].resize(10, MatchesBoxData{0, "F", 0, true, {}});
    matchboxes[0][1] = compartment;
    // The current of 3 agrees with the entries below: colours 3, 6 and 9 are open. The prices are
    // negative to show that the sign is kept.
    SpiderdexData species{odd, 1, 1, 1, 10, 3, {}};
    for (int colour = 1; colour <= 10; ++colour)
        species.spiders.push_back({"E" + std::to_string(colour), 1, colour, 1, -colour, colour % 3 == 0});
    const std::vector<AchievementsData> achievements(10, AchievementsData{odd, "", "d", "t", -1});
    MailBoxData delivery = roseDelivery();
    delivery.spiderData = extreme.spiderData;
    delivery.habitatData.name = odd;

    // The same index is used for a text here, for its expected text below and for its reader in
    // the checks at the end, so a new entry has to go to the same place in all of them.
    const std::string texts[] = {
        SavedCollections::writeFriends(friends),           SavedCollections::writeSpiders({extreme}),
        SavedCollections::writeMatchboxes(matchboxes),     SavedCollections::writeSpiderdex({species}),
        SavedCollections::writeAchievements(achievements), SavedCollections::writeMailbox({delivery}),
    };
    // Neighbouring raw strings join into one text, and the pieces end wherever a row was full,
    // often inside a word or an escape. To change a value, look for it across the joins.
    const std::string expected[] = {
        R"({"Friend_1":{"code":"c1","name":"F1"},"Friend_10":{"code":"c10","name":"F10"},"Friend_11":{"code":"c)"
        R"(11","name":"F11"},"Friend_2":{"code":"c2","name":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €"},"Friend_3")"
        R"(:{"code":"c3","name":"F3"},"Friend_4":{"code":"c4","name":"F4"},"Friend_5":{"code":"c5","name":"F5"})"
        R"(,"Friend_6":{"code":"c6","name":"F6"},"Friend_7":{"code":"c7","name":"F7"},"Friend_8":{"code":"c8",")"
        R"(name":"F8"},"Friend_9":{"code":"c9","name":"F9"}})",
        R"({"Spider_1":{"eggToHatchTime":"9223372036854775807","eggToHatchTime_init":"-9223372036854775808","fi)"
        R"(ghtLost":"1","fightWon":"2","growth":"100","isTamed":"1","matchboxPosition":"101","no":"-2147483648")"
        R"(,"spiderData":{"maxValue":"-7","name":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","rarity":"0","spiderCo)"
        R"(lor":"-1","spiderNo":"2147483647","spiderType":"3","value":"-2147483648"},"strength":"0","totalStren)"
        R"(gth":"49"}})",
        R"({"Matchesbox_1":{"Matchesbox_1_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","no":"1)"
        R"("},"Matchesbox_1_10":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"F","no":"0"},"Matchesbo)"
        R"(x_1_2":{"cutintime":"-5","isOpen":"0","matchBoxData":{"MatchesboxData_item_1":{"itemNo":"1","positio)"
        R"(nX":"10000000.000000","positionY":"340282346638528859811704183484516925440.000000","type":"1"},"Matc)"
        R"(hesboxData_item_10":{"itemNo":"10","positionX":"9999999.000000","positionY":"1.000000","type":"10"},)"
        R"("MatchesboxData_item_2":{"itemNo":"2","positionX":"10000000.000000","positionY":"0.200000","type":"2)"
        R"("},"MatchesboxData_item_3":{"itemNo":"3","positionX":"10000000.000000","positionY":"0.300000","type")"
        R"(:"3"},"MatchesboxData_item_4":{"itemNo":"4","positionX":"10000000.000000","positionY":"0.400000","ty)"
        R"(pe":"4"},"MatchesboxData_item_5":{"itemNo":"5","positionX":"9999999.000000","positionY":"0.500000",")"
        R"(type":"5"},"MatchesboxData_item_6":{"itemNo":"6","positionX":"9999999.000000","positionY":"0.600000")"
        R"(,"type":"6"},"MatchesboxData_item_7":{"itemNo":"7","positionX":"9999999.000000","positionY":"0.70000)"
        R"(0","type":"7"},"MatchesboxData_item_8":{"itemNo":"8","positionX":"9999999.000000","positionY":"0.800)"
        R"(000","type":"8"},"MatchesboxData_item_9":{"itemNo":"9","positionX":"9999999.000000","positionY":"0.9)"
        R"(00000","type":"9"}},"name":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","no":"3"},"Matchesbox_1_3":{"cuti)"
        R"(ntime":"0","isOpen":"1","matchBoxData":{},"name":"F","no":"0"},"Matchesbox_1_4":{"cutintime":"0","is)"
        R"(Open":"1","matchBoxData":{},"name":"F","no":"0"},"Matchesbox_1_5":{"cutintime":"0","isOpen":"1","mat)"
        R"(chBoxData":{},"name":"F","no":"0"},"Matchesbox_1_6":{"cutintime":"0","isOpen":"1","matchBoxData":{},)"
        R"("name":"F","no":"0"},"Matchesbox_1_7":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"F","no)"
        R"(":"0"},"Matchesbox_1_8":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"F","no":"0"},"Matche)"
        R"(sbox_1_9":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"F","no":"0"}},"Matchesbox_10":{"Ma)"
        R"(tchesbox_10_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","no":"1"}},"Matchesbox_2":)"
        R"({"Matchesbox_2_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","no":"1"}},"Matchesbox_)"
        R"(3":{"Matchesbox_3_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","no":"1"}},"Matchesb)"
        R"(ox_4":{"Matchesbox_4_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","no":"1"}},"Match)"
        R"(esbox_5":{"Matchesbox_5_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","no":"1"}},"Ma)"
        R"(tchesbox_6":{"Matchesbox_6_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","no":"1"}},)"
        R"("Matchesbox_7":{"Matchesbox_7_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","no":"1")"
        R"(}},"Matchesbox_8":{"Matchesbox_8_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","no":)"
        R"("1"}},"Matchesbox_9":{"Matchesbox_9_1":{"cutintime":"0","isOpen":"1","matchBoxData":{},"name":"B","n)"
        R"(o":"1"}}})",
        R"({"SpiderDex_1":{"SpiderDex_1_1":{"isOpen":"0","name":"E1","price":"-1","spiderColor":"1","spiderNo":)"
        R"("1","spiderType":"1"},"SpiderDex_1_10":{"isOpen":"0","name":"E10","price":"-10","spiderColor":"10",")"
        R"(spiderNo":"1","spiderType":"1"},"SpiderDex_1_2":{"isOpen":"0","name":"E2","price":"-2","spiderColor")"
        R"(:"2","spiderNo":"1","spiderType":"1"},"SpiderDex_1_3":{"isOpen":"1","name":"E3","price":"-3","spider)"
        R"(Color":"3","spiderNo":"1","spiderType":"1"},"SpiderDex_1_4":{"isOpen":"0","name":"E4","price":"-4",")"
        R"(spiderColor":"4","spiderNo":"1","spiderType":"1"},"SpiderDex_1_5":{"isOpen":"0","name":"E5","price":)"
        R"("-5","spiderColor":"5","spiderNo":"1","spiderType":"1"},"SpiderDex_1_6":{"isOpen":"1","name":"E6","p)"
        R"(rice":"-6","spiderColor":"6","spiderNo":"1","spiderType":"1"},"SpiderDex_1_7":{"isOpen":"0","name":")"
        R"(E7","price":"-7","spiderColor":"7","spiderNo":"1","spiderType":"1"},"SpiderDex_1_8":{"isOpen":"0","n)"
        R"(ame":"E8","price":"-8","spiderColor":"8","spiderNo":"1","spiderType":"1"},"SpiderDex_1_9":{"isOpen":)"
        R"("1","name":"E9","price":"-9","spiderColor":"9","spiderNo":"1","spiderType":"1"},"current":"3","name")"
        R"(:"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","spiderColor":"1","spiderNo":"1","spiderType":"1","total":")"
        R"(10"}})",
        R"({"Achievement_1":{"description":"d","photo":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","time":"t","titl)"
        R"(e":"","type":"-1"},"Achievement_10":{"description":"d","photo":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé )"
        R"(€","time":"t","title":"","type":"-1"},"Achievement_2":{"description":"d","photo":"q\"b\\s\/t\tn\nc\u)"
        R"(0001\u001f\u007fé €","time":"t","title":"","type":"-1"},"Achievement_3":{"description":"d","photo":")"
        R"(q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","time":"t","title":"","type":"-1"},"Achievement_4":{"descript)"
        R"(ion":"d","photo":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","time":"t","title":"","type":"-1"},"Achieve)"
        R"(ment_5":{"description":"d","photo":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","time":"t","title":"","ty)"
        R"(pe":"-1"},"Achievement_6":{"description":"d","photo":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","time":)"
        R"("t","title":"","type":"-1"},"Achievement_7":{"description":"d","photo":"q\"b\\s\/t\tn\nc\u0001\u001f)"
        R"(\u007fé €","time":"t","title":"","type":"-1"},"Achievement_8":{"description":"d","photo":"q\"b\\s\/t)"
        R"(\tn\nc\u0001\u001f\u007fé €","time":"t","title":"","type":"-1"},"Achievement_9":{"description":"d",")"
        R"(photo":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","time":"t","title":"","type":"-1"}})",
        R"({"Mailbox_1":{"deliverytime":"1600000060000","deliverytime_init":"90","habitatData":{"No":"3","habit)"
        R"(atType":"2","name":"q\"b\\s\/t\tn\nc\u0001\u001f\u007fé €","strength":"5"},"instantDeliveryPotion":")"
        R"(3","itemType":"2","processPercentage":"40","spiderData":{"maxValue":"-7","name":"q\"b\\s\/t\tn\nc\u0)"
        R"(001\u001f\u007fé €","rarity":"0","spiderColor":"-1","spiderNo":"2147483647","spiderType":"3","value")"
        R"(:"-2147483648"}}})",
    };
    for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(texts[i], expected[i]) << i;
    // Written, read and written again, a text must keep every byte, which also shows that the
    // reader undoes each escape and restores the numeric order of the names. The spiderdex is read
    // back through the store instead, in EveryCollectionReadsBackExactly.
    EXPECT_EQ(SavedCollections::writeFriends(*SavedCollections::readFriends(texts[0])), texts[0]);
    EXPECT_EQ(SavedCollections::writeSpiders(*SavedCollections::readSpiders(texts[1])), texts[1]);
    EXPECT_EQ(SavedCollections::writeMatchboxes(*SavedCollections::readMatchboxes(texts[2])), texts[2]);
    EXPECT_EQ(SavedCollections::writeAchievements(*SavedCollections::readAchievements(texts[4])), texts[4]);
    EXPECT_EQ(SavedCollections::writeMailbox(*SavedCollections::readMailbox(texts[5])), texts[5]);
}

TEST(SavedCollectionTexts, DecimalConversionsSaturate)
{
    // One above INT32_MAX. A conversion that wrapped would return the most negative number here,
    // turning a large amount into a large debt.
    EXPECT_EQ(SavedCollections::toInt("2147483648"), INT32_MAX);
    EXPECT_EQ(SavedCollections::toInt("-99999999999999999999"), INT32_MIN);
    EXPECT_EQ(SavedCollections::toInt("abc"), 0);
    EXPECT_EQ(SavedCollections::toInt("42"), 42);
    // The fraction is cut off, not rounded: rounding would give 1600000000001.
    EXPECT_EQ(SavedCollections::toInt64("1600000000000.9"), kHatchInstant);
    EXPECT_EQ(SavedCollections::toInt64("1e30"), INT64_MAX);
    EXPECT_EQ(SavedCollections::toInt64("-1e30"), INT64_MIN);
    // Converting a floating-point NaN to an integer is undefined in C++, so this text needs an
    // answer of its own, which is 0.
    EXPECT_EQ(SavedCollections::toInt64("nan"), 0);
    // 1e39 is above the largest float, about 3.4e38. The result is held at FLT_MAX and does not
    // become infinity, so it can be written again as decimal digits.
    EXPECT_EQ(SavedCollections::toFloat("1e39"), FLT_MAX);
    EXPECT_EQ(SavedCollections::toFloat("-1e39"), -FLT_MAX);
    EXPECT_EQ(SavedCollections::toFloat("115.000000"), 115.0f);
}

// Tells the numbered members of a collection, such as "Spider_1" or "SpiderDex_1_2", from the
// fields of a record, such as "growth", by a digit at the end of the name. A new saved field whose
// name ended in a digit would be taken for a numbered member, and its record would get no twins.
bool isNumbered(const rapidjson::Value& name)
{
    const rapidjson::SizeType length = name.GetStringLength();
    // The length is tested first because an empty name has no last character. The cast is needed
    // because std::isdigit is undefined for negative values, which a plain char can hold for bytes
    // above 127.
    return length > 0 && std::isdigit(static_cast<unsigned char>(name.GetString()[length - 1]));
}

// Each object of a saved text rewritten: its members in reverse order, and/or each member of a
// record followed by a twin of the same name holding a value that would be damage. Objects that
// hold numbered members get no twins: a species counts its members to know its colours.
rapidjson::Value rearranged(const rapidjson::Value& object, bool reverse, bool twins,
                            rapidjson::Document::AllocatorType& allocator)
{
    // Points into the source object, which is not changed while the copy is built, so the pointers
    // stay valid.
    std::vector<const rapidjson::Value::Member*> members;
    // Applies to this object alone; the recursion below passes on the caller's flag. In
    // {"Spider_1":{"no":"1"}} the outer object gets no twin because of its numbered name, while
    // the inner one becomes {"no":"1","no":[]}.
    bool twinsHere = twins;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        members.push_back(&*member);
        twinsHere = twinsHere && !isNumbered(member->name);
    }
    if (reverse) std::reverse(members.begin(), members.end());
    rapidjson::Value result(rapidjson::kObjectType);
    for (const auto* member : members) {
        // The copy needs the allocator because a RapidJSON value cannot be copied by plain
        // assignment; this makes a deep copy. Nested objects are rebuilt by the recursion, so the
        // reordering reaches every level.
        rapidjson::Value value = member->value.IsObject() ? rearranged(member->value, reverse, twins, allocator)
                                                          : rapidjson::Value(member->value, allocator);
        result.AddMember(rapidjson::Value(member->name, allocator), value, allocator);
        // The twin must come after the real member, since the reader is expected to take the first
        // of two. It is an empty array, neither a text nor an object, so a reader that took the
        // last one would report damage. AddMember does not look for an existing name, which is
        // what makes twins possible.
        if (twinsHere)
            result.AddMember(rapidjson::Value(member->name, allocator), rapidjson::Value(rapidjson::kArrayType),
                             allocator);
    }
    return result;
}

// Parses a saved text, rearranges it and writes it again. The new values live in the document's
// allocator, so the document has to outlive them. RapidJSON's writer is good enough here: only the
// meaning of the text has to survive, not its escapes.
std::string rearranged(const std::string& text, bool reverse, bool twins)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    const rapidjson::Value result = rearranged(document, reverse, twins, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    result.Accept(writer);
    return buffer.GetString();
}

// Fixture for the tests that save and load through CommanBridge. The lists under test are globals,
// so a test passes data by filling them, and reads its result from them. The helpers turn all six
// into texts for one comparison, or empty them so that a read has to bring everything back.
class SavedCollectionsTest : public GameTest {
protected:
    void SetUp() override
    {
        // The damaged-text test repeats a preparation like this one for every case in its loop; a
        // step added here may be needed there too.
        GameTest::SetUp();
        SplashScreen::setSpiderInitiallyData();
        loadEmptyStore();
    }

    // As a start-up does before anything is written: only collections read once are saved.
    static void loadEmptyStore() { CommanBridge::getInstance()->getPlistData(); }

    // Two spiders, a delivery, two matchboxes, the full spiderdex, a friend and an achievement.
    void fillCollections()
    {
        // A second spider with colour 0 and another matchbox position, so that mixing up the two
        // spiders or dropping the zero would show in the comparison.
        SpiderData second = crimsonStarter();
        second.no = 2;
        second.matchboxPosition = 201;
        second.spiderData = {4, 0, 3, "Maratus Nigromaculutus", 4, 30, 40};
        spiderData_var = {crimsonStarter(), second};
        mailBoxData_var = {roseDelivery()};
        matchesBoxData_var = twoMatchboxes();
        // Replaces the whole spiderdex with 12 species of 10 colours each, so the changes to
        // single entries have to come after it.
        CommanBridge::getInstance()->setSpiderDexData();
        // The only open entry. After a read it makes owned_spider_species 1, although current says
        // 5: the owned number counts open entries.
        spiderdexData_var[2].spiders[6].isOpen = true;
        spiderdexData_var[2].current = 5;  // a stored count is kept as it is
        friendsData_var = {{"Ann", "abcd1234"}};
        achievementsData_var = {levelTwo()};
    }

    // The texts come in the order of kCollectionKeys, and the tests use one index for both.
    // Comparing texts covers every saved field at once, but says nothing about fields that are not
    // saved.
    static std::vector<std::string> collectionTexts()
    {
        return {SavedCollections::writeSpiders(spiderData_var),
                SavedCollections::writeMailbox(mailBoxData_var),
                SavedCollections::writeMatchboxes(matchesBoxData_var),
                SavedCollections::writeSpiderdex(spiderdexData_var),
                SavedCollections::writeFriends(friendsData_var),
                SavedCollections::writeAchievements(achievementsData_var)};
    }

    // Without this, a read that did nothing would leave the old data in place and pass the
    // comparison. The store is not touched.
    static void clearCollections()
    {
        spiderData_var.clear();
        mailBoxData_var.clear();
        matchesBoxData_var.clear();
        spiderdexData_var.clear();
        friendsData_var.clear();
        achievementsData_var.clear();
    }

    static std::string stored(const char* key) { return CommanBridge::getInstance()->getStringForKey(key, ""); }
};

// The order has to match collectionTexts and the list of sizes in DamagedTextsHarmNothingElse;
// otherwise a text would be compared with that of another collection.
const char* const kCollectionKeys[] = {"SpiderData",    "MailboxData",    "MatchesboxData",
                                       "SpiderDexData", "FriendListData", "AchievementsData"};

TEST_F(SavedCollectionsTest, EveryCollectionReadsBackExactly)
{
    fillCollections();
    // Taken before saving, so that it can be compared with what reached the store as well as with
    // what is read back.
    const auto before = collectionTexts();
    CommanBridge::getInstance()->updatePlistData();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(stored(kCollectionKeys[i]), before[i]) << kCollectionKeys[i];
    // Saving has to flush by itself, since a game can be ended at any moment and unflushed data
    // would be lost.
    EXPECT_FALSE(engine::KeyValueStore::get().hasUnflushed());

    clearCollections();
    CommanBridge::getInstance()->getPlistData();

    EXPECT_EQ(collectionTexts(), before);
    EXPECT_EQ(spiderData_var[0].eggToHatchTime, kHatchInstant);
    // The starter spider had 123 here. The 0 shows that the field is not saved and that the read
    // builds new spiders instead of reusing old ones.
    EXPECT_EQ(spiderData_var[0].strengthToIncTime_init, 0);
    EXPECT_EQ(matchesBoxData_var[0][0].matchBoxData[0].positionX, 115.0f);
    EXPECT_EQ(spiderdexData_var[2].current, 5);
    // 12 species with 10 colours each.
    EXPECT_EQ(my_info.total_spider_species, 120);
    EXPECT_EQ(my_info.owned_spider_species, 1);
    EXPECT_TRUE(engine::Log::contains("Print Save User Data : {\"Spider_1\""));
    EXPECT_TRUE(engine::Log::contains("Print Save matchesboxData get : {"));
}

// Members may come in any order, and of two with one name the first is read, as before.
TEST_F(SavedCollectionsTest, MembersInAnyOrderAndTheFirstOfEqualNamesAreRead)
{
    fillCollections();
    const auto before = collectionTexts();
    // Both flags false would be the plain read of the test above, so that combination is not
    // listed.
    const struct {
        bool reverse;
        bool twins;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& rewrite : cases) {
        SCOPED_TRACE(std::string(rewrite.reverse ? "reversed" : "") + (rewrite.twins ? " twins" : ""));
        for (size_t i = 0; i < before.size(); ++i)
            CommanBridge::getInstance()->setStringForKey(kCollectionKeys[i],
                                                         rearranged(before[i], rewrite.reverse, rewrite.twins));
        clearCollections();
        // The log is searched below for complaints of this round, so the lines of the earlier
        // rounds have to go first.
        engine::Log::clear();

        CommanBridge::getInstance()->getPlistData();

        // Reversing the text also puts Spider_2 before Spider_1. The lists still come out the
        // same, because the elements are placed by their numbers and not by where they stand in
        // the text.
        EXPECT_EQ(collectionTexts(), before);
        std::vector<std::string> problems;
        // Equal lists are not enough: the reader must also not have reported any twin as damage.
        for (const std::string& line : engine::Log::captured()) {
            if (line.starts_with("Saved data:")) problems.push_back(line);
        }
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    }

    // Of two problems, the one logged is still the first in the order the fields are read.
    const std::string damaged = R"({"Spider_1":{"growth":"1","no":[],"spiderData":"x"}})";
    // Both "no" and "spiderData" have the wrong kind of value here, and further fields are absent.
    // The report has to name "no", and the only spider is dropped, which leaves an empty list.
    CommanBridge::getInstance()->setStringForKey("SpiderData", damaged);
    CommanBridge::getInstance()->getPlistData();
    EXPECT_TRUE(spiderData_var.empty());
    EXPECT_TRUE(engine::Log::contains("Saved data: Spider_1 left out (no is not a text)"));
}

// Legendary spiders have no colour: the saved text carries "0", and a text with "0" reads as one.
TEST_F(SavedCollectionsTest, ALegendarySpiderIsSavedWithColourZero)
{
    // Colour entries are numbered from 1 to 10, so 0 is outside their range and must still not
    // count as damage. The text is checked both ways: the writer has to produce it from the spider
    // below, and the reader has to accept it.
    const std::string text =
        R"({"Spider_1":{"eggToHatchTime":"0","eggToHatchTime_init":"0","fightLost":"0","fightWon":"3","growth":"100",)"
        R"("isTamed":"1","matchboxPosition":"201","no":"1","spiderData":{"maxValue":"40",)"
        R"("name":"Maratus Nigromaculutus","rarity":"5","spiderColor":"0","spiderNo":"4","spiderType":"3",)"
        R"("value":"40"},"strength":"86","totalStrength":"86"}})";
    SpiderData legendary;
    legendary.no = 1;
    legendary.spiderData = {4, 0, 3, "Maratus Nigromaculutus", 5, 40, 40};
    legendary.matchboxPosition = 201;
    legendary.growth = 100;
    legendary.strength = legendary.totalStrength = 86;
    legendary.fightWon = 3;
    legendary.isTamed = true;
    EXPECT_EQ(SavedCollections::writeSpiders({legendary}), text);

    CommanBridge::getInstance()->setStringForKey("SpiderData", text);
    CommanBridge::getInstance()->getSpiderData();
    ASSERT_EQ(spiderData_var.size(), 1u);
    EXPECT_EQ(spiderData_var[0].spiderData.spiderColor, 0);
    EXPECT_EQ(spiderData_var[0].spiderData.spiderType, 3);
    EXPECT_EQ(spiderData_var[0].spiderData.spiderNo, 4);
    EXPECT_EQ(spiderData_var[0].spiderData.rarity, 5);
    EXPECT_EQ(spiderData_var[0].matchboxPosition, 201);
}

TEST_F(SavedCollectionsTest, ElevenSpidersKeepTheirOrder)
{
    for (int i = 1; i <= 11; ++i) {
        SpiderData spider = crimsonStarter();
        spider.no = i;
        // Gives 101, 201 and so on up to 1101, so every spider has a place of its own.
        spider.matchboxPosition = 100 * i + 1;
        spiderData_var.push_back(spider);
    }
    CommanBridge::getInstance()->updateSpiderData();
    const std::string text = stored("SpiderData");
    // The closing quote belongs to the search: without it "Spider_1 would also match the start of
    // "Spider_10".
    const size_t first = text.find("\"Spider_1\"");
    const size_t tenth = text.find("\"Spider_10\"");
    const size_t eleventh = text.find("\"Spider_11\"");
    const size_t second = text.find("\"Spider_2\"");
    // The text is in byte order, 1, 10, 11, 2, while the list read from it further down has to be
    // in number order. Reading the members as they come would move spiders 10 and 11 to the second
    // and third place.
    EXPECT_LT(first, tenth);
    EXPECT_LT(tenth, eleventh);
    EXPECT_LT(eleventh, second);

    spiderData_var.clear();
    CommanBridge::getInstance()->getSpiderData();
    ASSERT_EQ(spiderData_var.size(), 11u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(spiderData_var[i].no, i + 1);
}

TEST_F(SavedCollectionsTest, SpiderdexIsCompletedFromTheTemplates)
{
    CommanBridge::getInstance()->setSpiderDexData();
    spiderdexData_var[0].spiders[0].isOpen = true;
    // Deliberately wrong, as only one entry is open. The spiderdex is saved with 11 species, so
    // the read has to add the twelfth and then counts again, giving 1. In fillCollections nothing
    // has to be added, and there a wrong count stays.
    spiderdexData_var[0].current = 7;
    spiderdexData_var.pop_back();
    CommanBridge::getInstance()->updateSpiderDexData();
    spiderdexData_var.clear();

    CommanBridge::getInstance()->getSpiderDexData();

    ASSERT_EQ(spiderdexData_var.size(), 12u);
    EXPECT_EQ(spiderdexData_var[11].spiderNo, 12);
    EXPECT_EQ(spiderdexData_var[11].spiders.size(), 10u);
    EXPECT_EQ(spiderdexData_var[0].current, 1);  // recounted after completion
    // Counts what the saved text held, 11 species with 10 colours, and not the species added
    // afterwards.
    EXPECT_EQ(my_info.total_spider_species, 110);
    EXPECT_EQ(my_info.owned_spider_species, 1);

    // An empty object can be read, unlike a broken text: all 12 species come from the templates,
    // and both totals are 0 because the text held no entries.
    CommanBridge::getInstance()->setStringForKey("SpiderDexData", "{}");
    CommanBridge::getInstance()->getSpiderDexData();
    EXPECT_EQ(spiderdexData_var.size(), 12u);
    EXPECT_EQ(my_info.total_spider_species, 0);
    EXPECT_EQ(my_info.owned_spider_species, 0);
}

// A damaged text changes only its own collection, and only by the damaged elements.
TEST_F(SavedCollectionsTest, DamagedTextsHarmNothingElse)
{
    // Complete and readable, so in the cases below a spider is lost only because of the change
    // made to it. Every field that the reader asks for has to be in this text.
    const std::string goodSpider =
        R"({"eggToHatchTime":"0","eggToHatchTime_init":"0","fightLost":"0","fightWon":"0","growth":"100",)"
        R"("isTamed":"1","matchboxPosition":"102","no":"9","spiderData":{"maxValue":"11","name":"S",)"
        R"("rarity":"1","spiderColor":"1","spiderNo":"1","spiderType":"1","value":"3"},"strength":"0",)"
        R"("totalStrength":"43"})";
    // Builds a text with one good spider and one changed one: a size of 1 afterwards means the
    // change cost that spider, 2 that it was kept. The part to replace has to occur in goodSpider,
    // since std::string::replace throws for a position that was not found. Its opening quote
    // matters too: "strength" must not match inside "totalStrength".
    auto spiderWith = [&](const std::string& from, const std::string& to) {
        std::string changed = goodSpider;
        changed.replace(changed.find(from), from.size(), to);
        return R"({"Spider_1":)" + goodSpider + R"(,"Spider_2":)" + changed + "}";
    };
    struct Case {
        const char* key;
        std::string text;
        size_t expectedSize;  // of that collection afterwards; 2 spiders, 1 delivery, ... before
    };
    // The first five texts cannot be read as a collection at all, so the two spiders in memory
    // stay; the one with 100000 nested arrays would exhaust the stack of a parser that recursed
    // without a limit. After them, a wrong kind of value or an absent field costs one element,
    // while a number that is merely too large is kept or saturated. For spiders a gap in the
    // numbers closes up, and names such as Spider_02 do not count. Damaged matchboxes and species
    // are replaced, so those sizes stay 2 and 12.
    const std::vector<Case> cases = {
        {"SpiderData", "", 2},
        {"SpiderData", "[]", 2},
        {"SpiderData", "null", 2},
        {"SpiderData", "{\"Spider_1\":", 2},
        {"SpiderData", std::string(100000, '[') + std::string(100000, ']'), 2},
        {"SpiderData", R"({"Spider_1":)" + goodSpider + R"(,"other":"1"})", 1},
        {"SpiderData", spiderWith(R"("growth":"100")", R"("growth":100)"), 1},
        // Numbers merely out of range are kept: the screens' checked lookups skip them.
        {"SpiderData", spiderWith(R"("spiderColor":"1")", R"("spiderColor":"11")"), 2},
        {"SpiderData", spiderWith(R"("spiderNo":"1")", R"("spiderNo":"13")"), 2},
        {"SpiderData", spiderWith(R"("matchboxPosition":"102")", R"("matchboxPosition":"109")"), 2},
        {"SpiderData", R"({"Spider_1":)" + goodSpider + R"(,"Spider_3":)" + goodSpider + "}", 2},
        {"SpiderData", R"({"Spider_02":)" + goodSpider + R"(,"Spider_x":)" + goodSpider + "}", 0},
        {"SpiderData", spiderWith(R"("spiderData":{)", R"("spiderData":"x","y":{)"), 1},
        {"SpiderData", spiderWith(R"("strength":"0")", R"("strength":"99999999999999999999")"), 2},
        {"MailboxData", R"({"Mailbox_1":{"itemType":"2"}})", 0},
        {"MailboxData", R"({"Mailbox_1":[]})", 0},
        {"MatchesboxData", R"({"Matchesbox_1":"x","Matchesbox_2":{}})", 2},
        {"MailboxData",
         R"({"Mailbox_1":{"itemType":"9","processPercentage":"0","instantDeliveryPotion":"0",)"
         R"("deliverytime":"0","deliverytime_init":"0","spiderData":{"spiderNo":"0","spiderColor":"0",)"
         R"("spiderType":"0","name":"","rarity":"0","maxValue":"0","value":"0"},)"
         R"("habitatData":{"No":"99","strength":"0","habitatType":"2","name":""}}})",
         1},
        {"SpiderDexData",
         R"({"SpiderDex_1":{"name":"S","spiderNo":"4","spiderColor":"1","spiderType":"1",)"
         R"("total":"10","current":"0"}})",
         12},
        {"FriendListData", R"({"Friend_1":{"name":"Ann","code":12345678},"Friend_2":{"name":"Bo","code":"b"}})", 1},
        {"AchievementsData", R"({"Achievement_1":{"photo":"1","description":"d","time":"t","type":"1"}})", 0},
    };
    for (const Case& damaged : cases) {
        SCOPED_TRACE(std::string(damaged.key) + " = " + damaged.text.substr(0, 80));
        // Every case starts from fresh globals and a fresh store, so the damage of one case cannot
        // reach the next. The empty load has to come before updatePlistData, or nothing would be
        // saved.
        resetGameGlobals();
        engine::KeyValueStore::reset();
        SplashScreen::setSpiderInitiallyData();
        loadEmptyStore();
        fillCollections();
        CommanBridge::getInstance()->updatePlistData();
        const auto before = collectionTexts();
        // Everything was saved whole first; then one text is replaced, which leaves the other five
        // keys as witnesses.
        CommanBridge::getInstance()->setStringForKey(damaged.key, damaged.text);

        // The globals are left filled on purpose: this shows that a text which cannot be read
        // keeps what is in memory, and that a readable one replaces it.
        CommanBridge::getInstance()->getPlistData();

        const auto after = collectionTexts();
        const std::vector<size_t> sizes = {spiderData_var.size(),     mailBoxData_var.size(),
                                           matchesBoxData_var.size(), spiderdexData_var.size(),
                                           friendsData_var.size(),    achievementsData_var.size()};
        if (damaged.text == "[]") {
            EXPECT_TRUE(engine::Log::contains(std::string("Saved data: ") + damaged.key + " left out"));
        }
        for (size_t i = 0; i < before.size(); ++i) {
            // The damaged collection is checked by its size only, and the other five by their full
            // text.
            if (std::string(kCollectionKeys[i]) == damaged.key)
                EXPECT_EQ(sizes[i], damaged.expectedSize);
            else
                EXPECT_EQ(after[i], before[i]) << kCollectionKeys[i];
        }
    }
}

// Positions are codes: a damaged matchbox or compartment must not move the ones after it.
TEST_F(SavedCollectionsTest, DamagedMatchboxesKeepEveryPlace)
{
    MatchesBoxData forest{0, "Forest", 0, true, {}};
    MatchesBoxData flowers{1, "Bamboo", 0, true, {{7, 300.0f, 400.0f, 2}}};
    std::vector<std::vector<MatchesBoxData>> matchboxes(4);
    // Eight compartments, of which the sixth holds an item. If the damaged second one were simply
    // dropped, that item would turn up one place too early.
    matchboxes[0] = std::vector<MatchesBoxData>(8, forest);
    matchboxes[0][5] = flowers;
    matchboxes[1] = {flowers};
    matchboxes[2] = {flowers};
    matchboxes[3] = {flowers};
    std::string text = SavedCollections::writeMatchboxes(matchboxes);
    // Replaces one member of the text, name and object together. The name is searched with its
    // quotes and the opening brace, so "Matchesbox_2" does not match "Matchesbox_2_1".
    auto damage = [&text](const std::string& member, const std::string& replacement) {
        const size_t start = text.find("\"" + member + "\":{");
        // A failed ASSERT leaves only this lambda, not the test; the text then stays unchanged and
        // the later checks fail as well.
        ASSERT_NE(start, std::string::npos) << member;
        // The 4 covers two quotes, the colon and the brace.
        size_t end = start + member.size() + 4;  // past the opening brace
        // Counts braces until the object is closed, and end then stands just past its last brace.
        // Braces inside texts would be counted too, so the names used here must not contain any.
        for (int depth = 1; depth > 0; ++end) depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
        text.replace(start, end - start, replacement);
    };
    damage("Matchesbox_1_2", R"("Matchesbox_1_2":{"no":"0"})");
    damage("Matchesbox_2", R"("Matchesbox_2":"x")");
    // Matchesbox_3 is now absent and the highest number is 9, so the list has to grow to 9 places,
    // with the numbers in between filled up.
    damage("Matchesbox_3", R"("Matchesbox_9":{})");  // a gap before a far place
    CommanBridge::getInstance()->setStringForKey("MatchesboxData", text);

    CommanBridge::getInstance()->getMatchesboxData();

    ASSERT_EQ(matchesBoxData_var.size(), 9u);
    ASSERT_EQ(matchesBoxData_var[0].size(), 8u);
    // The damaged compartment no longer carried a name, so this one is supplied by the reader.
    EXPECT_EQ(matchesBoxData_var[0][1].name, "Forest");
    EXPECT_TRUE(matchesBoxData_var[0][1].matchBoxData.empty());
    ASSERT_EQ(matchesBoxData_var[0][5].matchBoxData.size(), 1u);
    EXPECT_EQ(matchesBoxData_var[0][5].matchBoxData[0].itemNo, 7);
    ASSERT_EQ(matchesBoxData_var[1].size(), 1u);
    EXPECT_TRUE(matchesBoxData_var[1][0].matchBoxData.empty());
    // An absent matchbox gets one empty compartment, whereas Matchesbox_9, which is present as {},
    // has none at all, as the last size check shows.
    EXPECT_EQ(matchesBoxData_var[2].size(), 1u);
    // The fourth matchbox still has its item at the fourth place, despite the two bad ones before
    // it.
    ASSERT_EQ(matchesBoxData_var[3].size(), 1u);
    EXPECT_EQ(matchesBoxData_var[3][0].matchBoxData[0].itemNo, 7);
    EXPECT_TRUE(matchesBoxData_var[8].empty());
    EXPECT_TRUE(engine::Log::contains("Saved data: Matchesbox_2 replaced by an empty one"));
    EXPECT_TRUE(engine::Log::contains("Saved data: Matchesbox_3 left out (missing, an empty one used)"));
}

TEST_F(SavedCollectionsTest, DamagedSpiderdexKeepsItsShape)
{
    CommanBridge::getInstance()->setSpiderDexData();
    spiderdexData_var[0].spiders[3].isOpen = true;
    spiderdexData_var[4].spiders[2].isOpen = true;
    std::string text = SavedCollections::writeSpiderdex(spiderdexData_var);
    // Species 2 names another species; the open entry of species 5 claims another colour.
    const std::string speciesTwo = R"("spiderNo":"2","spiderType":"1","total")";
    text.replace(text.find(speciesTwo), speciesTwo.size(), R"("spiderNo":"7","spiderType":"1","total")");
    // This finds the entry only while it is open, as isOpen is the first member in byte order. It
    // also gives the start for the colour search below, which would otherwise hit the same colour
    // in an earlier species.
    const size_t entry = text.find(R"("SpiderDex_5_3":{"isOpen":"1")");
    ASSERT_NE(entry, std::string::npos);
    const std::string colour = R"("spiderColor":"3")";
    text.replace(text.find(colour, entry), colour.size(), R"("spiderColor":"4")");
    CommanBridge::getInstance()->setStringForKey("SpiderDexData", text);
    spiderdexData_var.clear();

    CommanBridge::getInstance()->getSpiderDexData();

    ASSERT_EQ(spiderdexData_var.size(), 12u);
    // Number and colour have to match the place in the list, one higher than the index, in every
    // species, including the two repaired from the templates.
    for (size_t s = 0; s < 12; ++s) {
        EXPECT_EQ(spiderdexData_var[s].spiderNo, static_cast<int32_t>(s + 1));
        ASSERT_EQ(spiderdexData_var[s].spiders.size(), 10u);
        for (size_t c = 0; c < 10; ++c)
            EXPECT_EQ(spiderdexData_var[s].spiders[c].spiderColor, static_cast<int32_t>(c + 1));
    }
    EXPECT_TRUE(spiderdexData_var[0].spiders[3].isOpen);
    // The entry was open in the text but claimed colour 4, so it was left out and its template,
    // which is closed, took its place.
    EXPECT_FALSE(spiderdexData_var[4].spiders[2].isOpen);
    // Of 120 entries, the 10 of the rejected species and the one rejected colour are not counted,
    // which leaves 109. Of the two open entries only the one in the first species is left.
    EXPECT_EQ(my_info.total_spider_species, 109);
    EXPECT_EQ(my_info.owned_spider_species, 1);
    EXPECT_TRUE(engine::Log::contains("SpiderDex_2 left out"));
    EXPECT_TRUE(engine::Log::contains("SpiderDex_5_3 left out"));
}

TEST_F(SavedCollectionsTest, RestartAfterACrashFindsWhatWasFlushed)
{
    TempDir folder;
    // A store in a file is needed here, because the restart has to find the data again after the
    // crash.
    engine::KeyValueStore::open(folder.file("store.db"));
    fillCollections();
    CommanBridge::getInstance()->updatePlistData();
    const auto saved = collectionTexts();
    friendsData_var.push_back({"Cy", "cccccccc"});
    // Goes to the store directly and not through CommanBridge, whose save would flush. The second
    // friend is therefore written but not yet flushed when the crash comes.
    engine::KeyValueStore::get().setString("FriendListData", SavedCollections::writeFriends(friendsData_var));
    const auto flushed = engine::KeyValueStore::get().flushed();

    engine::KeyValueStore::get().simulateCrash();
    engine::KeyValueStore::get().restart();
    // A new start of the game would begin with empty lists; here the process goes on, so they have
    // to be emptied by hand.
    clearCollections();
    CommanBridge::getInstance()->getPlistData();

    EXPECT_EQ(engine::KeyValueStore::get().flushed(), flushed);
    EXPECT_EQ(collectionTexts(), saved);
    // The unflushed friend is gone, and the one flushed before is still there.
    EXPECT_EQ(friendsData_var.size(), 1u);
    engine::KeyValueStore::open("");
}

}  // namespace

#pragma once
// Two devices of one match in one test process. Each has a director, an online match and the
// player's own state (profile, collections, hand-over globals) of its own; the device that acts is
// swapped in, the other waits swapped out. Catalogues, pictures, the clock, the random engine,
// sounds and the relay hub are the world's and stay shared.
#include <memory>

#include "GameData.h"
#include "NetworkLogic.h"
#include "platform/engine/Director.h"

class TwoDevices {
public:
    TwoDevices();
    // Device 0 is the one in place when this is made; it is in place again when this ends.
    ~TwoDevices();
    TwoDevices(const TwoDevices&) = delete;
    TwoDevices& operator=(const TwoDevices&) = delete;

    void use(int device);
    int current() const { return current_; }

    struct PlayerState {
        PlayerData profile;
        std::vector<SpiderData> spiders;
        std::vector<std::vector<MatchesBoxData>> matchBoxes;
        std::vector<MailBoxData> mailBox;
        std::vector<SpiderdexData> spiderdex;
        std::vector<FriendsData> friends;
        std::vector<AchievementsData> achievements;
        std::vector<Gift> gifts;
        std::set<std::string> collections;
        int32_t selectedSpider = 0;
        bool moveSpider = false;
        bool giftSpider = false;
        engine::WeakRef<engine::Node> menu;
        engine::WeakRef<engine::Node> fight;
    };

private:
    // What is in place and what the other device keeps trade places.
    void swapOut();

    int current_ = 0;
    std::unique_ptr<engine::Director> director_;
    std::unique_ptr<NetworkLogic> match_;
    PlayerState player_;
};

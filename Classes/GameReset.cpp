/*
 * Restores the globals first, then the ad, social and match services.
 */
#include "GameReset.h"

#include "AdNetwork.h"
#include "FacebookBridge.h"
#include "GameData.h"
#include "NetworkLogic.h"

void resetGameForTests()
{
    resetGameGlobals();
    AdNetwork::reset();
    FacebookBridge::reset();
    NetworkLogic::resetForTests();
}

// The lobby's halls and rooms: the hall list, opening and closing a hall, joining a room and the
// rival-waiting layer that follows.
#include "pvp/CLPvpReady.h"

#include "pvp/CLPvpWaitRivalLayer.h"
#include "pvp/PvpNovice.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLAnalyticsEvents.h"
#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "Common/Button.h"
#include "data/JsonModeStyle.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Log.h"

#include <cstdio>

using namespace protocol;

namespace {

// Where the two room buttons of an open hall come to rest (percent of the screen).
constexpr float kRoomAt[2][2] = {{31.953f, 60.05f}, {68.04f, 38.489f}};

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

} // namespace

// A row's index, not its hallNo, ties a button to its picture and to its entry in the hall list
// reply. The two numbers differ: row 1 shows CP_PvpRoom1.png but asks for hall 3, and row 2 asks
// for hall 2. Reordering rows therefore changes all three links at once.
const std::array<CLPvpReady::HallButton, CLPvpReady::kHallCount>& CLPvpReady::HallButtons()
{
    static const std::array<HallButton, kHallCount> halls = {{
        {25.312f, 69.894f, 100, 2, 1},
        {74.562f, 69.894f, 101, 2, 3},
        {27.343f, 37.524f, 102, 2, 2},
        {72.968f, 37.524f, 103, 2, 4},
        {49.687f, 54.709f, 104, 1, 5},
    }};
    return halls;
}

// openHall appends "0.png" or "1.png" to this, so hall 3 gives sh0.png and sh1.png. The empty
// answer is how openHall recognises a hall number it must ignore.
std::string CLPvpReady::RoomPicturePrefix(int hallNo)
{
    switch (hallNo) {
    case 1: return "rc";
    case 2: return "sm";
    case 3: return "sh";
    case 4: return "qd";
    case 5: return "vip";
    default: return "";
    }
}

// ---------------------------------------------------------------- the hall list

void CLPvpReady::SetRoom(const Json::Value& reply)
{
    // A short or malformed list is only logged, not refused: the buttons are built all the same
    // and the absent entries count as closed.
    const Json::Value& halls = memberOf(reply, "halls");
    if (!halls.isArray() || halls.size() < kHallCount)
        engine::logWarning("lobby: the hall list holds %u of %d halls; the missing ones are closed",
                           halls.isArray() ? halls.size() : 0u, kHallCount);
    if (!pHallBtn[0] && !pHallBtn[kHallCount - 1])
        addHallButtons();
    // The states must be set before the guidance runs, because isHallClosed reads the tint that
    // applyHallStates gives each picture.
    applyHallStates(halls);
    pointNoviceAtHalls();
}

void CLPvpReady::addHallButtons()
{
    const engine::Size size = screen();
    // Built from the last to the first, so that equal priorities are asked in that order.
    for (int i = kHallCount - 1; i >= 0; --i) {
        const HallButton& h = HallButtons()[i];
        char picture[64];
        std::snprintf(picture, sizeof picture, "Image/PvpLayer/CP_PvpRoom%d.png", i);
        engine::Vec2 at = CLSceneManager::GetProportionPon2(size, h.x, h.y);
        // When the hall list arrives while a hall is open, new buttons start where
        // slideHallsAndFunctions(true) would have left them. On a screen 1000 wide, row 0 starts
        // at 253.12 - 1000 = -746.88, and closeHall later slides it home.
        if (hasRoomButtons())
            at.x -= size.width;
        // The last row lies under the other four (z 1 against 2), and its priority differs by one
        // so that it does not tie with theirs.
        const int priority = i == kHallCount - 1 ? kMiddleHallPriority : kButtonPriority;
        pHallBtn[i] = addButton(picture, at, h.z, h.tag, priority);
    }
}

void CLPvpReady::applyHallStates(const Json::Value& halls)
{
    for (int i = 0; i < kHallCount; ++i) {
        Button* button = pHallBtn[i];
        if (!button)
            continue;
        // A num of 3 opens the hall; 0 or -1 greys it and stops its touches. Each new reply sets
        // both ways, so a hall closed earlier can open again without being rebuilt.
        const bool closed = asIntModestyle(memberOf(elementOf(halls, i), "num")) <= 0;
        button->setIsCanTouch(!closed);
        if (engine::Sprite* picture = button->getBaseSprite())
            picture->setColor(closed ? ClosedHallColour() : engine::Color3B::WHITE);
    }
}

// No flag stores the closed state: it is read back from the picture's colour. Tinting a hall
// picture with this same grey for another reason would make the hall count as closed. A hall
// without a button or picture counts as not closed.
bool CLPvpReady::isHallClosed(int i) const
{
    const Button* button = getHallButton(i);
    const engine::Sprite* picture = button ? button->getBaseSprite() : nullptr;
    return picture && picture->getColor() == ClosedHallColour();
}

void CLPvpReady::pointNoviceAtHalls()
{
    if (PvpNovice::isStep(PvpNovice::kFirstStageDone)) {
        // The first hall, or the first one open today: a closed hall would leave the guided player
        // facing a tip and nothing else to tap.
        for (int i = 0; i < kHallCount; ++i) {
            if (pHallBtn[i] && !isHallClosed(i)) {
                PvpNovice::point(pHallBtn[i], PvpNovice::kHallKey);
                return;
            }
        }
        engine::logInfo("lobby: no hall is open today; the novice guidance waits");
        return;
    }
    // A player who has already joined a room is led to the exit instead of a hall. At other steps
    // no hand is placed here.
    if (PvpNovice::isStep(PvpNovice::kJoinedPvpRoom))
        pointAtExit();
}

void CLPvpReady::pointAtExit()
{
    PvpNovice::point(getFunctionButton(kExitBtnTag), "");
}

void CLPvpReady::pressHall(int i)
{
    // The index i goes into the table unchecked, so it must be 0 to 4. The reply comes back
    // through MainMenuSwitch, which opens the hall.
    CLSceneManager* manager = scenes();
    manager->SetWaitNetLayer(true);
    Json::Value body(Json::objectValue);
    body["no"] = HallButtons()[i].hallNo;
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PK1_ROOMS, body);
}

// ---------------------------------------------------------------- opening and closing a hall

void CLPvpReady::MainMenuSwitch(bool toRooms, const Json::Value& reply)
{
    // The reply matters only for opening; closing works from the buttons that exist.
    if (toRooms)
        openHall(reply);
    else
        closeHall();
}

void CLPvpReady::slideHallsAndFunctions(bool out)
{
    const engine::Size size = screen();
    const float shift = out ? -size.width : 0.0f;
    for (int i = 0; i < kHallCount; ++i) {
        if (!pHallBtn[i])
            continue;
        const HallButton& h = HallButtons()[i];
        engine::Vec2 to = CLSceneManager::GetProportionPon2(size, h.x, h.y);
        to.x += shift;
        // The previous slide has to stop first, or two moves would set the position of the same
        // button in turn.
        pHallBtn[i]->stopAllActions();
        pHallBtn[i]->runAction(engine::MoveTo::create(kSlideSeconds, to));
    }
    for (size_t i = 0; i < FunctionButtons().size(); ++i) {
        if (!pFunBtn[i])
            continue;
        const FunctionButton& f = FunctionButtons()[i];
        engine::Vec2 to = CLSceneManager::GetProportionPon2(size, f.x, f.y);
        to.x += shift;
        pFunBtn[i]->stopAllActions();
        pFunBtn[i]->runAction(engine::MoveTo::create(kSlideSeconds, to));
    }
}

void CLPvpReady::openHall(const Json::Value& reply)
{
    // Rooms that are still sliding out count as well. Building new ones now would overwrite their
    // pointers, and animaFinish2 could no longer find and remove the old buttons.
    if (hasRoomButtons())
        return;
    const int hallNo = asIntModestyle(memberOf(reply, "no"));
    const std::string prefix = RoomPicturePrefix(hallNo);
    // This check comes before anything is built or moved, so an unknown hall leaves the hall list
    // as it was.
    if (prefix.empty()) {
        engine::logWarning("lobby: the rooms reply names hall %d, which the lobby does not have; ignored", hallNo);
        return;
    }
    const Json::Value& rooms = memberOf(reply, "grooms");
    if (!rooms.isArray() || rooms.size() < 2)
        engine::logWarning("lobby: hall %d comes with %u of its 2 rooms; a missing room reads as number 0", hallNo,
                           rooms.isArray() ? rooms.size() : 0u);

    // 1. The two rooms, each one screen width right of its place, sliding in.
    const engine::Size size = screen();
    for (int k = 0; k < 2; ++k) {
        // On a screen 1000 wide, room 0 rests at x = 319.53 and starts at 1319.53, just off the
        // right side at the same height.
        const engine::Vec2 to = CLSceneManager::GetProportionPon2(size, kRoomAt[k][0], kRoomAt[k][1]);
        const std::string picture = "Image/PvpLayer/" + prefix + (k == 0 ? "0.png" : "1.png");
        pRoomBtn[k] = addButton(picture, engine::Vec2(to.x + size.width, to.y), kButtonZOrder, kRoomBtnTag + k,
                                kButtonPriority);
        if (pRoomBtn[k])
            pRoomBtn[k]->runAction(engine::MoveTo::create(kSlideSeconds, to));
        // Slot k holds both the button and its room number, and pressRoom sends nRoomNo[k] for the
        // button in that slot.
        nRoomNo[k] = asIntModestyle(memberOf(elementOf(rooms, k), "rno"));
    }
    bRoomsLeaving = false;

    // 2. The back button, from the right.
    pBackBtn = addButton(kBackPicture, engine::Vec2(size.width * 1.5f, size.height * 0.8f), kButtonZOrder,
                         kBackBtnTag, kButtonPriority);
    if (pBackBtn)
        pBackBtn->runAction(engine::MoveTo::create(kSlideSeconds, CLSceneManager::GetProportionPon2(size, 14, 80)));

    // 3. The hall list slides out to the left.
    slideHallsAndFunctions(true);

    // The hand points at room 0 because only a press on that room saves the joined step in
    // pressRoom.
    if (PvpNovice::isStep(PvpNovice::kFirstStageDone))
        PvpNovice::point(pRoomBtn[0], PvpNovice::kRoomKey);
}

void CLPvpReady::closeHall()
{
    if (PvpNovice::isStep(PvpNovice::kJoinedPvpRoom))
        pointAtExit();
    slideHallsAndFunctions(false);
    if (pBackBtn) {
        pBackBtn->removeFromParent();
        pBackBtn = nullptr;
    }
    // The rooms slide out and go; until then they exist but take no press.
    bRoomsLeaving = true;
    // This move is relative, unlike the slide in. A room stopped halfway in is still at or right
    // of its resting place, so one full width from there takes it off the screen.
    const float width = screen().width;
    for (Button* room : pRoomBtn) {
        if (!room)
            continue;
        room->stopAllActions();
        room->runAction(engine::Sequence::create(engine::MoveBy::create(kSlideSeconds, engine::Vec2(width, 0)),
                                                 engine::CallFuncN::create(this, &CLPvpReady::animaFinish2)));
    }
}

// Runs once for each room at the end of its slide. The loop takes references so that clearing
// reaches the array itself. The leaving flag falls only when both slots are empty, which is also
// when openHall accepts a new hall.
void CLPvpReady::animaFinish2(engine::Node* node)
{
    for (Button*& room : pRoomBtn) {
        if (room && room == node) {
            room->removeFromParent();
            room = nullptr;
        }
    }
    if (!hasRoomButtons())
        bRoomsLeaving = false;
}

// ---------------------------------------------------------------- joining a room

void CLPvpReady::pressRoom(int k)
{
    // The index k must be 0 or 1. The chosen room number is also left with the scene manager, and
    // the waiting layer appears without waiting for the server's answer.
    CLSceneManager* manager = scenes();
    manager->SetWaitNetLayer(true);
    Json::Value body(Json::objectValue);
    body["rno"] = nRoomNo[k];
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PK1_JOIN, body);
    manager->setnChooseRoomNo(nRoomNo[k]);
    ShowWaitRivalLayer(true);
    nRoomIndex = k;
    // Saving the joined step changes what closeHall and CancelWaitRival do next: both test for it
    // before pointing the player on.
    if (k == 0 && PvpNovice::isStep(PvpNovice::kFirstStageDone))
        PvpNovice::saveJoinedRoom();
    CLAnalyticsEvents::PvpRoomJoined(nRoomNo[k]);
}

void CLPvpReady::ShowWaitRivalLayer(bool show)
{
    if (!show) {
        if (pWaitingLayer) {
            // The member is cleared before the removal, so code that runs during it already finds
            // no waiting layer.
            CLPvpWaitRivalLayer* waiting = pWaitingLayer;
            pWaitingLayer = nullptr;
            waiting->removeFromParent();
        }
        return;
    }
    // A layer that still exists is reused and only made visible, so repeated calls never stack two
    // of them.
    if (!pWaitingLayer) {
        pWaitingLayer = CLPvpWaitRivalLayer::create();
        if (!pWaitingLayer) {
            engine::logWarning("lobby: the waiting layer could not be made");
            return;
        }
        pWaitingLayer->setAnchorPoint(engine::Vec2(0, 0));
        pWaitingLayer->setPosition(0, 0);
        addChild(pWaitingLayer, kCentreZOrder, kWaitLayerTag);
    }
    pWaitingLayer->setVisible(true);
}

void CLPvpReady::WaitRivalSuccess(const Json::Value& reply)
{
    // The sound plays even when no waiting layer is left to show the rival.
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kMatchSound);
    if (pWaitingLayer)
        pWaitingLayer->WaitRivalSuccess(reply);
}

void CLPvpReady::WaitRivalFail(int code)
{
    // A late answer, arriving after the waiting layer was removed, is dropped here.
    if (pWaitingLayer)
        pWaitingLayer->WaitRivalFail(code);
}

void CLPvpReady::CancelWaitRival()
{
    if (pWaitingLayer)
        pWaitingLayer->ShowContinueButton();
    WaitRivalFail(0);
    if (PvpNovice::isStep(PvpNovice::kJoinedPvpRoom))
        PvpNovice::point(pBackBtn, "");
}

void CLPvpReady::PairWithRival(const Json::Value& pair)
{
    if (pWaitingLayer)
        pWaitingLayer->RemoveButtons();
    WaitRivalSuccess(pair);
}

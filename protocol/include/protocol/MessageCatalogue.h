// MessageCatalogue — every message number the client and the server exchange, under its catalogue
// name and with its direction, and the "result" codes that replies and pushes carry. Header only and
// without state: both programs compile it, so each number is written once, here.
//
// The envelope: every body is one JSON object with "msgid" (a missing one reads as 0). Requests have
// odd numbers and, as a rule, are answered by the next number; the few even requests (44, 48, 50, 90,
// 92) are answered by the next number too, and 89 is answered by 891. Pushes come without a request.
// Replies and pushes carry "result", 0 for success (a missing one reads as 0).
#pragma once

namespace protocol {

// Which way a message goes: a request from the client to the server, the reply that answers one,
// or a push that the server sends on its own.
enum class Direction { Request, Reply, Push };

// The catalogue in ascending number order, as X(name, number, direction); 891 therefore follows
// 507. The enumerators and the lookup table below are both made from this one list, so a name
// cannot drift from its number.
#define SHELVIO_MESSAGE_CATALOGUE(X)                  \
    X(CMD_LOGIN,                      1, Request)     \
    X(CMD_LOGIN_REPLY,                2, Reply)       \
    X(CMD_MYINFO_REPLY,               4, Push)        \
    X(CMD_STORES_REPLY,               6, Push)        \
    X(CMD_SHELFS,                     7, Request)     \
    X(CMD_SHELFS_REPLY,               8, Reply)       \
    X(CMD_JOIN,                       9, Request)     \
    X(CMD_JOIN_REPLY,                10, Reply)       \
    X(CMD_Answer,                    11, Request)     \
    X(CMD_Answer_REPLY,              12, Reply)       \
    X(CMD_YINHUA,                    13, Request)     \
    X(CMD_PVEROUNDEND,               20, Push)        \
    X(CMD_REMOVETIME,                21, Request)     \
    X(CMD_REMOVETIME_REPLY,          22, Reply)       \
    X(CMD_PVE_USEPROP,               23, Request)     \
    X(CMD_PVE_USEPROP_REPLY,         24, Reply)       \
    X(CMD_DIRECTPASS,                27, Request)     \
    X(CMD_DIRECTPASS_REPLY,          28, Reply)       \
    X(CMD_GIFTMEMORY,                29, Request)     \
    X(CMD_GIFTMEMORY_REPLY,          30, Reply)       \
    X(CMD_PK1_ROOMS,                 31, Request)     \
    X(CMD_PK1_ROOMS_REPLY,           32, Reply)       \
    X(CMD_PK1_JOIN,                  33, Request)     \
    X(CMD_PK1_JOIN_REPLY,            34, Reply)       \
    X(CMD_PK1_QUESTION,              35, Push)        \
    X(CMD_PK1_SUBMIT,                36, Request)     \
    X(CMD_PK1_USEPROP_REQ,           37, Request)     \
    X(CMD_PK1_USEPROP,               38, Reply)       \
    X(CMD_PK1_EQUIP,                 39, Request)     \
    X(CMD_PK1_EQUIP_REPLY,           40, Reply)       \
    X(CMD_PK1_USECARD_REQ,           41, Request)     \
    X(CMD_PK1_USECARD,               42, Reply)       \
    X(CMD_PK1_CANCEL,                44, Request)     \
    X(CMD_PK1_CANCEL_REPLY,          45, Reply)       \
    X(CMD_PK1_PAIR,                  46, Push)        \
    X(CMD_PK1_ENTER,                 47, Request)     \
    X(CMD_PK1_BACKPACK,              48, Request)     \
    X(CMD_PK1_BACKPACK_REPLY,        49, Reply)       \
    X(CMD_PK1_RANKINGLIST,           50, Request)     \
    X(CMD_PK1_RANKINGLIST_REPLY,     51, Reply)       \
    X(CMD_PK1_PASS,                  55, Push)        \
    X(PK1_PROP_START,                56, Push)        \
    X(CMD_UPPLYINFO,                 57, Request)     \
    X(CMD_UPPLYINFO_REPLY,           58, Reply)       \
    X(CMD_PECKOFGIFTS_REPLY,         60, Push)        \
    X(CMD_DRAW_PECKOFGIFTS,          61, Request)     \
    X(CMD_DRAW_PECKOFGIFTS_REPLY,    62, Reply)       \
    X(CMD_PRIZESHOW,                 81, Request)     \
    X(CMD_PRIZESHOW_REPLY,           82, Reply)       \
    X(CMD_PRIZEEXCHANGE,             83, Request)     \
    X(CMD_PRIZEEXCHANGE_REPLY,       84, Reply)       \
    X(CMD_EXCHANGECONFIRM,           85, Request)     \
    X(CMD_EXCHANGECONFIRM_REPLY,     86, Reply)       \
    X(CMD_PRIZEINFO,                 87, Request)     \
    X(CMD_PRIZEINFO_REPLY,           88, Reply)       \
    X(CMD_SENDPHONE,                 89, Request)     \
    X(CMD_SENDCHECKCODE,             90, Request)     \
    X(CMD_SENDCHECKCODE_REPLY,       91, Reply)       \
    X(CMD_PLYACHIEVE,                92, Request)     \
    X(CMD_PLYACHIEVE_REPLY,          93, Reply)       \
    X(CMD_ACHIEVE_REACH,             94, Push)        \
    X(CMD_ACHIEVE_GET,               95, Request)     \
    X(CMD_ACHIEVE_GET_REPLY,         96, Reply)       \
    X(CMD_ACHIEVE_LIST,              98, Push)        \
    X(CMD_BACKPACK,                 101, Request)     \
    X(CMD_BACKPACK_REPLY,           102, Reply)       \
    X(CMD_CARDCOMPOSE,              103, Request)     \
    X(CMD_CARDCOMPOSE_REPLY,        104, Reply)       \
    X(CMD_SHOPSHOW,                 105, Request)     \
    X(CMD_SHOPSHOW_REPLY,           106, Reply)       \
    X(CMD_SHOPBUY,                  107, Request)     \
    X(CMD_SHOPBUY_REPLY,            108, Reply)       \
    X(CMD_RMBBUYCARD_REPLY,         110, Push)        \
    X(CMD_PK1_USEPROLE_REPLY,       112, Push)        \
    X(CMD_PK1_SUBMITED,             114, Push)        \
    X(CMD_WEALTH_REPLY,             119, Push)        \
    X(CMD_PAYORDER,                 121, Request)     \
    X(CMD_PAYORDER_REPLY,           122, Reply)       \
    X(CMD_PAYORDER_OK,              123, Request)     \
    X(CMD_PAYORDER_OK_REPLY,        124, Reply)       \
    X(CMD_USER_WAPLOGIN,            151, Request)     \
    X(CMD_USER_WAPLOGIN_REPLY,      152, Reply)       \
    X(CMD_SGN_MONTH,                161, Request)     \
    X(CMD_SGN_MONTH_REPLY,          162, Reply)       \
    X(CMD_SGN_SUBMIT,               163, Request)     \
    X(CMD_SGN_SUBMIT_REPLY,         164, Reply)       \
    X(CMD_SGN_PRIZES,               165, Request)     \
    X(CMD_SGN_PRIZES_REPLY,         166, Reply)       \
    X(CMD_SGN_GIFTINFO,             167, Request)     \
    X(CMD_SGN_GIFTINFO_REPLY,       168, Reply)       \
    X(CMD_PK1_HALL,                 301, Request)     \
    X(CMD_PK1_HALL_REPLY,           302, Reply)       \
    X(CMD_NORMAL_BROADCAST,         501, Push)        \
    X(CMD_REAL_BROADCAST,           502, Push)        \
    X(CMD_NEWMESSAGE_SEND,          504, Push)        \
    X(CMD_MESSAGELIST,              505, Request)     \
    X(CMD_MESSAGELIST_REPLY,        506, Reply)       \
    X(CMD_ASK_MESSAGE_SREPLY,       507, Push)        \
    X(CMD_SENDPHONE_REPLY,          891, Reply)       \
    X(TCP_CNO_SYS_CHAT,           30008, Push)

enum MessageId : int {
#define SHELVIO_MESSAGE_ID(name, number, direction) name = number,
    SHELVIO_MESSAGE_CATALOGUE(SHELVIO_MESSAGE_ID)
#undef SHELVIO_MESSAGE_ID

    // Numbers that travel but are not in the catalogue (the client drops them unrouted, after its
    // central handling of a non-zero "result"):
    CMD_NONE = 0,          // what a body without "msgid" reads as; the server answers such a body with it
    CMD_YINHUA_REPLY = 14, // the server's error answer to a refused stamp catch (request 13)
};

// One row of the catalogue. `name` is the catalogue name, spelt as the enumerator.
struct CatalogueEntry {
    int id;
    const char* name;
    Direction direction;
};

inline constexpr CatalogueEntry kMessageCatalogue[] = {
#define SHELVIO_MESSAGE_ENTRY(name, number, direction) { name, #name, Direction::direction },
    SHELVIO_MESSAGE_CATALOGUE(SHELVIO_MESSAGE_ENTRY)
#undef SHELVIO_MESSAGE_ENTRY
};

#undef SHELVIO_MESSAGE_CATALOGUE

inline constexpr int kMessageCatalogueSize = static_cast<int>(sizeof(kMessageCatalogue) / sizeof(kMessageCatalogue[0]));

// Whether the catalogue's numbers strictly ascend (sorted, none twice): the lookup relies on it.
constexpr bool catalogueIsOrdered()
{
    for (int i = 1; i < kMessageCatalogueSize; ++i) {
        if (kMessageCatalogue[i - 1].id >= kMessageCatalogue[i].id)
            return false;
    }
    return true;
}

static_assert(catalogueIsOrdered(), "the message catalogue must list each number once, in ascending order");

// The index of a message number's row in the catalogue; -1 when the number is not in it.
constexpr int findMessageIndex(int id)
{
    int low = 0;
    int high = kMessageCatalogueSize;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (kMessageCatalogue[middle].id < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low < kMessageCatalogueSize && kMessageCatalogue[low].id == id ? low : -1;
}

// The catalogue row of a message number; nullptr when the number is not in the catalogue.
constexpr const CatalogueEntry* findMessage(int id)
{
    const int index = findMessageIndex(id);
    return index < 0 ? nullptr : &kMessageCatalogue[index];
}

// The catalogue name of a message number ("CMD_PK1_HALL" for 301); nullptr when it is not in the
// catalogue. Works on the index, not on a row's address: compilers that instrument addresses (the
// sanitizer builds) do not evaluate an address compared with null at compile time.
constexpr const char* messageName(int id)
{
    const int index = findMessageIndex(id);
    return index < 0 ? nullptr : kMessageCatalogue[index].name;
}

namespace result {

// The "result" of a reply or push. 0 is success. The small codes are the server's refusals, which
// the client shows through its general error dialog; the 88xx codes are the ones the client answers
// centrally with a tip of its own (8804 also guides a newcomer in the duel hall).
enum ResultCode : int {
    kOk = 0,
    kBadRequest = 1,     // a required field is missing or out of range
    kUnknownMessage = 2, // the message number is not one the server serves
    kNotAllowed = 3,     // locked, resting, no stage running, nothing to claim
    kLoginRefused = 4,   // unknown account, wrong password, untrusted channel
    kNotLoggedIn = 5,    // a request before a successful login
    kBusy = 6,           // the server has too many logins waiting; nothing changed, log in again shortly
    kStorage = 9,        // the database refused the change (nothing changed), or the reply was too long to send
    // Refusals of the duel lobby (each leaves the player's state as it was):
    kHallClosed = 20,     // the hall of the room (or the hall asked for) has no goods left today
    kAlreadyWaiting = 21, // a join while the player already waits for a rival
    kNotWaiting = 22,     // a cancel while the player waits for nothing
    kAlreadyPaired = 23,  // a join or cancel after the player was paired (the pairing stands)
    kNotOwned = 24,       // a loadout naming a card, prop or role the player does not hold
    // Refusals of play faster than a person can play (nothing changed; the question stays open):
    kTooSoon = 25,        // an answer sooner after its question than a person can read and tap
    kTooManyStages = 26,  // a stage start over the per-minute limit of stage starts
    // Refusals of the live duel (nothing changed; the duel goes on):
    kNoDuel = 30,          // a duel message from a player in no running duel (or after its end)
    kNoQuestionOpen = 31,  // an answer while no question is open to the player (card phase, pause)
    kAlreadyAnswered = 32, // a second answer to one question
    kNotYourTurn = 33,     // an answer or prop during the rival's turn question
    kNotEquipped = 34,     // a card or prop that is unknown, of another kind or not in the duel loadout
    kNoneHeld = 35,        // an equipped card or prop of which the player holds none any more
    kItemCooling = 36,     // a card or prop still cooling from its last use
    kNotCardPhase = 37,    // a question card outside the player's own card phase
    kPropSpent = 38,       // a second prop on one question, or a prop after answering it
    kTooLate = 39,         // an answer after the question's time and grace: it counts as none
    // Payment orders (requests 121 and 123).
    kOrderUnknown = 40,    // no payment order of this player has that id
    kOrderNotPaid = 41,    // the payment provider has not confirmed the order's payment (yet)
    kNotForRealMoney = 42, // an order for goods the shop does not sell for real money
    kTooManyOrders = 43,   // too many unpaid orders of the player within the last hour
    kMoneyShort = 8801,  // the player's money is not enough
    kOverLimit = 8802,   // the quantity is over the limit
    kNoStamp = 8803,     // the player holds no such stamp
    kStampsShort = 8804, // not enough stamps
    kShelfLocked = 8805, // a shelf whose shelf before it holds no star yet
    kShopManagerClosed = 8806, // the shop manager before the store's stars are there, or while he rests
    kCodeSpent = 8887,   // the exchange code has expired or was used
    kPhoneTaken = 8889,  // the phone number is used by another player
};

} // namespace result
} // namespace protocol

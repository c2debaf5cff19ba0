// ResultCode — the "result" values the server answers with. 0 is success; the 88xx codes are the
// ones the client reacts to with its own tips; the small codes are the server's own refusals,
// which the client shows through its general error dialog.
#pragma once

namespace server::result {

constexpr int kOk = 0;
constexpr int kBadRequest = 1;     // a required field is missing or out of range
constexpr int kUnknownMessage = 2; // the message number is not one the server serves
constexpr int kNotAllowed = 3;     // locked, resting, no stage running, nothing to claim
constexpr int kLoginRefused = 4;   // unknown account, wrong password, untrusted channel
constexpr int kNotLoggedIn = 5;    // a request before a successful login
constexpr int kStorage = 9;        // the database refused the change; nothing changed
constexpr int kMoneyShort = 8801;
constexpr int kOverLimit = 8802;
constexpr int kNoStamp = 8803;
constexpr int kStampsShort = 8804;

} // namespace server::result

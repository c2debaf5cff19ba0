/*
 * Keeps orders, accepted notification ids and refusals in SQLite. An order moves from created to
 * paid to credited, and each move is an UPDATE that names the state it must leave, so no step can
 * be repeated or skipped. The methods open no transaction themselves: a caller that needs several
 * writes to stand or fall together has to wrap them, as PaymentNotifications does. createSchema()
 * must have run before the other queries can work.
 */
#include "PaymentOrders.h"

#include "PasswordHasher.h"

namespace server {
namespace {

// IF NOT EXISTS lets this run at each start, but it also means that a column added here does not
// reach a table that already exists. The primary key on pay_notifications makes a second insert of
// one id fail. AUTOINCREMENT never reuses an id, so a higher id in pay_refusals is a newer row,
// which trimming relies on.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS pay_orders(
  oid TEXT PRIMARY KEY,
  userno INTEGER NOT NULL,
  goodsno INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  cards INTEGER NOT NULL,
  state INTEGER NOT NULL,
  created_ms INTEGER NOT NULL,
  paid_ms INTEGER NOT NULL DEFAULT 0,
  credited_ms INTEGER NOT NULL DEFAULT 0,
  notifyid TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS pay_orders_by_player ON pay_orders(userno, state);
CREATE TABLE IF NOT EXISTS pay_notifications(notifyid TEXT PRIMARY KEY, oid TEXT NOT NULL, received_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS pay_refusals(id INTEGER PRIMARY KEY AUTOINCREMENT, received_ms INTEGER NOT NULL,
  reason TEXT NOT NULL, oid TEXT NOT NULL, notifyid TEXT NOT NULL);
)SQL";

// Gives 32 hex digits, which fits the 64-character limit that parseNotification() sets for an
// "oid".
constexpr size_t kOrderIdBytes = 16;
constexpr size_t kRecordedChars = 64;
constexpr int64_t kKeptRefusals = 10000;

// Reads by position, so the SELECT lists in find() and paidNotCredited() must keep this column
// order; index 5 is the state, for instance.
PaymentOrder readOrder(const Statement& s)
{
    PaymentOrder o;
    o.oid = s.columnText(0);
    o.userNo = s.columnInt(1);
    o.goodsNo = static_cast<int>(s.columnInt(2));
    o.amount = static_cast<int>(s.columnInt(3));
    o.cards = static_cast<int>(s.columnInt(4));
    o.state = static_cast<OrderState>(s.columnInt(5));
    o.createdMs = s.columnInt(6);
    return o;
}

} // namespace

std::string printable(const std::string& text)
{
    std::string out = text.substr(0, kRecordedChars);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            c = '?';
    return out;
}

const char* orderStateName(OrderState state)
{
    switch (state) {
    case OrderState::Created: return "created";
    case OrderState::Paid: return "paid";
    case OrderState::Credited: return "credited";
    }
    // Reached when the value is no enumerator, which is possible because readOrder() casts the
    // stored number unchecked.
    return "unknown";
}

bool PaymentOrders::createSchema()
{
    return m_db.exec(kSchema);
}

std::string PaymentOrders::newOrderId()
{
    // The result is empty when the random source fails.
    return PasswordHasher::randomHex(kOrderIdBytes);
}

bool PaymentOrders::insert(const PaymentOrder& order)
{
    // The columns left out take their defaults: no payment time, no credit time and an empty
    // "notifyid". An "oid" already present violates the primary key, so the insert fails.
    Statement s(m_db.handle(),
        "INSERT INTO pay_orders(oid, userno, goodsno, amount, cards, state, created_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.bind(1, order.oid).bind(2, order.userNo).bind(3, order.goodsNo).bind(4, order.amount).bind(5, order.cards)
        .bind(6, static_cast<int64_t>(order.state)).bind(7, order.createdMs);
    return s.run();
}

std::optional<PaymentOrder> PaymentOrders::find(const std::string& oid)
{
    Statement s(m_db.handle(), "SELECT oid, userno, goodsno, amount, cards, state, created_ms FROM pay_orders WHERE oid = ?1");
    s.bind(1, oid);
    if (!s.step())
        return std::nullopt;
    return readOrder(s);
}

std::vector<PaymentOrder> PaymentOrders::paidNotCredited(int64_t userNo)
{
    // Oldest payment first; the order id settles ties, so the sequence is repeatable.
    Statement s(m_db.handle(), "SELECT oid, userno, goodsno, amount, cards, state, created_ms FROM pay_orders "
                               "WHERE userno = ?1 AND state = ?2 ORDER BY paid_ms, oid");
    s.bind(1, userNo).bind(2, static_cast<int64_t>(OrderState::Paid));
    std::vector<PaymentOrder> orders;
    while (s.step())
        orders.push_back(readOrder(s));
    return orders;
}

int PaymentOrders::unpaidSince(int64_t userNo, int64_t sinceMs)
{
    Statement s(m_db.handle(), "SELECT COUNT(*) FROM pay_orders WHERE userno = ?1 AND state = ?2 AND created_ms >= ?3");
    s.bind(1, userNo).bind(2, static_cast<int64_t>(OrderState::Created)).bind(3, sinceMs);
    // COUNT(*) yields a row even when nothing matches, so a missing row means the query failed,
    // and that also reads as 0.
    return s.step() ? static_cast<int>(s.columnInt(0)) : 0;
}

bool PaymentOrders::markPaid(const std::string& oid, const std::string& notifyId, int64_t nowMs)
{
    Statement s(m_db.handle(), "UPDATE pay_orders SET state = ?1, paid_ms = ?2, notifyid = ?3 WHERE oid = ?4 AND state = ?5");
    s.bind(1, static_cast<int64_t>(OrderState::Paid)).bind(2, nowMs).bind(3, notifyId).bind(4, oid)
        .bind(5, static_cast<int64_t>(OrderState::Created));
    // An UPDATE that matches no row still succeeds in SQLite, so the change count is what shows
    // that the order existed and was in the created state.
    return s.run() && sqlite3_changes(m_db.handle()) == 1;
}

bool PaymentOrders::markCredited(const std::string& oid, int64_t nowMs)
{
    Statement s(m_db.handle(), "UPDATE pay_orders SET state = ?1, credited_ms = ?2 WHERE oid = ?3 AND state = ?4");
    s.bind(1, static_cast<int64_t>(OrderState::Credited)).bind(2, nowMs).bind(3, oid).bind(4, static_cast<int64_t>(OrderState::Paid));
    // The same guard for paid to credited: a second call for one order changes no row and returns
    // false, so goods should be granted only along with a true result.
    return s.run() && sqlite3_changes(m_db.handle()) == 1;
}

bool PaymentOrders::notificationSeen(const std::string& notifyId)
{
    Statement s(m_db.handle(), "SELECT 1 FROM pay_notifications WHERE notifyid = ?1");
    s.bind(1, notifyId);
    return s.step();
}

bool PaymentOrders::recordNotification(const std::string& notifyId, const std::string& oid, int64_t nowMs)
{
    Statement s(m_db.handle(), "INSERT INTO pay_notifications(notifyid, oid, received_ms) VALUES(?1, ?2, ?3)");
    s.bind(1, notifyId).bind(2, oid).bind(3, nowMs);
    // Fails for an id already present, which keeps handle() from committing even if its earlier
    // lookup missed it.
    return s.run();
}

bool PaymentOrders::recordRefusal(const std::string& reason, const std::string& oid, const std::string& notifyId, int64_t nowMs)
{
    Statement s(m_db.handle(), "INSERT INTO pay_refusals(received_ms, reason, oid, notifyid) VALUES(?1, ?2, ?3, ?4)");
    s.bind(1, nowMs).bind(2, reason).bind(3, printable(oid)).bind(4, printable(notifyId));
    if (!s.run())
        return false;
    // The newest rows are kept, so a flood of refused notifications cannot fill the disk.
    Statement trim(m_db.handle(), "DELETE FROM pay_refusals WHERE id <= (SELECT MAX(id) FROM pay_refusals) - ?1");
    // With a newest id of 10005, rows 1 to 5 go; up to 10000 the limit is 0 or less and nothing is
    // deleted.
    trim.bind(1, kKeptRefusals);
    return trim.run();
}

std::vector<std::string> PaymentOrders::refusalReasons()
{
    Statement s(m_db.handle(), "SELECT reason FROM pay_refusals ORDER BY id");
    std::vector<std::string> reasons;
    while (s.step())
        reasons.push_back(s.columnText(0));
    return reasons;
}

} // namespace server

/*
 * Holds one IPv4 or IPv6 address as bytes in network order, with its host name and its text form.
 * SetHostName tries the name as a numeric address first and looks it up only if that fails. New
 * bytes go in through setBytes, which marks name and text as outdated; GetAddressString and
 * GetHostName rebuild them when next asked. Look-ups run one at a time under a process-wide lock.
 */
#include "net/IPAddress.h"

#include "engine/Log.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <mutex>
#include <netdb.h>

namespace {

// One lock for every host look-up in the process, made before main runs.
std::mutex g_lookupMutex;
// When set, it is called in place of systemResolve. It is read and replaced under g_lookupMutex
// and runs with that lock held, so a resolver must not itself call SetHostName with a name to look
// up, or SetResolver.
IPAddress::Resolver g_resolver;

// Takes the first IPv4 or IPv6 entry of the system's answer and returns 0, or a getaddrinfo error
// code with out left untouched.
int systemResolve(const std::string& name, int family, IPAddress::LookupResult& out)
{
    addrinfo hints{};
    hints.ai_family = family;
    // Asking for one socket type keeps the same address from being listed once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (rc != 0)
        return rc;
    // Stays the result when the list holds no entry of a usable family.
    int result = EAI_NONAME;
    for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
            const auto* sin = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
            std::memcpy(out.address, &sin->sin_addr, 4);
            out.length = 4;
        } else if (ai->ai_family == AF_INET6 && ai->ai_addrlen >= sizeof(sockaddr_in6)) {
            const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(ai->ai_addr);
            std::memcpy(out.address, &sin6->sin6_addr, 16);
            out.length = 16;
        } else {
            continue;
        }
        out.family = ai->ai_family;
        // getaddrinfo puts the canonical name in the first entry only, so it is read from found,
        // not from ai.
        out.canonicalName = found->ai_canonname ? found->ai_canonname : name;
        result = 0;
        break;
    }
    ::freeaddrinfo(found);
    return result;
}

// Letters, digits, '-' and '_' in dot-separated labels of 1..63 bytes, 253 bytes at most.
bool isPlausibleHostName(const std::string& name)
{
    if (name.empty() || name.size() > 253)
        return false;
    size_t label = 0;
    for (const char c : name) {
        if (c == '.') {
            // Empty labels are refused at the dot that ends them: "a..b" and ".a" fail, while "a."
            // passes because nothing follows its last dot.
            if (label == 0)
                return false;
            label = 0;
            continue;
        }
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        // The label grows only for a permitted character, and its 64th is refused.
        if (!ok || ++label > 63)
            return false;
    }
    return true;
}

} // namespace

IPAddress::IPAddress() : m_hostName("localhost"), m_text("127.0.0.1")
{
    // htonl turns the host-order constant into the network order that m_address holds.
    const in_addr loopback{htonl(INADDR_LOOPBACK)};
    std::memcpy(m_address, &loopback, 4);
}

void IPAddress::SetResolver(Resolver resolver)
{
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    g_resolver = std::move(resolver);
}

SocketException::ErrorCodes IPAddress::SetHostName(const std::string& name, bool ipv6)
{
    // SetAddress has marked the name as outdated, so the given text is stored after it and the
    // flag cleared; in the other order GetHostName would replace the name.
    if (SetAddress(name)) {
        m_hostName = name;
        m_nameNeedsResolve = false;
        return SocketException::errNone;
    }
    // Refused before the lock is taken, so malformed text costs no look-up. This and a failed
    // look-up leave the old address and name in place.
    if (!isPlausibleHostName(name)) {
        engine::logWarning("IPAddress: \"%s\" is not a host name", name.c_str());
        return SocketException::errBadHostName;
    }
    LookupResult found;
    int rc = 0;
    {
        std::lock_guard<std::mutex> lock(g_lookupMutex);
        const int family = ipv6 ? AF_INET6 : AF_INET;
        rc = g_resolver ? g_resolver(name, family, found) : systemResolve(name, family, found);
    }
    // A resolver may report success without filling in an address. Only lengths 4 and 16 go on to
    // setBytes, which copies as many bytes as it is told.
    if (rc != 0 || (found.length != 4 && found.length != 16)) {
        const auto code = rc != 0 ? SocketException::MapLookupError(rc) : SocketException::errNoIPAddress;
        engine::logWarning("IPAddress: no address for \"%s\" (%s)", name.c_str(),
                           SocketException::MessageFor(code));
        return code;
    }
    setBytes(found.family, found.address, found.length);
    m_hostName = found.canonicalName.empty() ? name : found.canonicalName;
    m_nameNeedsResolve = false;
    return SocketException::errNone;
}

void IPAddress::setBytes(int family, const void* bytes, int length)
{
    m_family = family;
    m_length = length;
    // Clears the twelve bytes that an IPv4 address leaves unused, so nothing of an earlier IPv6
    // address remains.
    std::memset(m_address, 0, sizeof(m_address));
    std::memcpy(m_address, bytes, static_cast<size_t>(length));
    m_nameNeedsResolve = true;
    m_textNeedsResolve = true;
}

void IPAddress::SetAddress(const in_addr& address)
{
    setBytes(AF_INET, &address, 4);
}

void IPAddress::SetAddress(const in6_addr& address)
{
    setBytes(AF_INET6, &address, 16);
}

bool IPAddress::SetAddress(const std::string& numeric)
{
    in_addr v4{};
    if (::inet_pton(AF_INET, numeric.c_str(), &v4) == 1) {
        SetAddress(v4);
        return true;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, numeric.c_str(), &v6) == 1) {
        SetAddress(v6);
        return true;
    }
    return false;
}

IPAddress& IPAddress::operator=(const in_addr& address)
{
    SetAddress(address);
    return *this;
}

IPAddress& IPAddress::operator=(const in6_addr& address)
{
    SetAddress(address);
    return *this;
}

// Compares family and bytes, not host names. An IPv4 address and its IPv4-mapped IPv6 form are
// therefore unequal.
bool IPAddress::operator==(const IPAddress& other) const
{
    return m_family == other.m_family && m_length == other.m_length &&
           std::memcmp(m_address, other.m_address, static_cast<size_t>(m_length)) == 0;
}

bool IPAddress::operator==(const in_addr& address) const
{
    return m_family == AF_INET && std::memcmp(m_address, &address, 4) == 0;
}

bool IPAddress::operator==(const in6_addr& address) const
{
    return m_family == AF_INET6 && std::memcmp(m_address, &address, 16) == 0;
}

bool IPAddress::operator==(const std::string& numeric) const
{
    IPAddress other;
    // The text is parsed, not compared as text, so different spellings of one IPv6 address match.
    // A host name gives false without a look-up.
    return other.SetAddress(numeric) && *this == other;
}

bool IPAddress::IsIPv4Mapped() const
{
    if (m_family != AF_INET6)
        return false;
    in6_addr v6{};
    std::memcpy(&v6, m_address, 16);
    return IN6_IS_ADDR_V4MAPPED(&v6);
}

// Converts in place. A real conversion goes through setBytes, so the host name is dropped and
// GetHostName then gives the address text; asking for the present family changes nothing.
SocketException::ErrorCodes IPAddress::ConvertToAddressFamily(int family)
{
    if (family == m_family)
        return SocketException::errNone;
    if (family == AF_INET6 && m_family == AF_INET) {
        // The mapped form is ten zero bytes, two of 0xff, then the four IPv4 bytes at index 12.
        uint8_t mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        std::memcpy(mapped + 12, m_address, 4);
        setBytes(AF_INET6, mapped, 16);
        return SocketException::errNone;
    }
    if (family == AF_INET && m_family == AF_INET6) {
        if (!IsIPv4Mapped())
            return SocketException::errCannotConvertToIPv4;
        // Copied out first because setBytes clears m_address before it copies; passing a pointer
        // into m_address would yield zeros.
        uint8_t plain[4];
        std::memcpy(plain, m_address + 12, 4);
        setBytes(AF_INET, plain, 4);
        return SocketException::errNone;
    }
    return SocketException::errIncorrectAddrFamily;
}

const std::string& IPAddress::GetAddressString() const
{
    // The text is built on the first request after a change and kept, so even this const method
    // may write to the object.
    if (m_textNeedsResolve) {
        char text[INET6_ADDRSTRLEN] = {};
        ::inet_ntop(m_family, m_address, text, sizeof(text));
        m_text = text;
        m_textNeedsResolve = false;
    }
    return m_text;
}

const std::string& IPAddress::GetHostName() const
{
    // Without a name of its own, an address stands for itself; no reverse look-up is made.
    if (m_nameNeedsResolve) {
        m_hostName = GetAddressString();
        m_nameNeedsResolve = false;
    }
    return m_hostName;
}

std::string IPAddress::GetUnmappedAddressString() const
{
    // Also true of plain IPv4 addresses, whose text needs no unmapping.
    if (!IsIPv4Mapped())
        return GetAddressString();
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, m_address + 12, text, sizeof(text));
    return text;
}

// IPAddress: an IPv4 or IPv6 host address with its host name and dotted text.
//
// A new address is "localhost" / 127.0.0.1. SetHostName looks a name up with the system resolver;
// every look-up in the process runs under one lock. A failed look-up leaves the address unchanged
// and returns the error code, so a caller can refuse to connect rather than go to the old address.
// Not shared between threads; the look-up lock is the only global state.
#pragma once

#include "net/SocketException.h"

#include <cstdint>
#include <functional>
#include <netinet/in.h>
#include <string>

class IPAddress {
public:
    IPAddress();

    // What a resolver returns for a name: family, canonical name, first address.
    struct LookupResult {
        int family = AF_INET;
        std::string canonicalName;
        uint8_t address[16] = {};
        int length = 0;
    };
    // A resolver returns a getaddrinfo EAI_* value (0 on success). Tests install their own so that no
    // look-up ever leaves the machine; nullptr restores the system resolver.
    using Resolver = std::function<int(const std::string& name, int family, LookupResult& out)>;
    static void SetResolver(Resolver resolver);

    // Resolves name (IPv6 when ipv6 is set, else IPv4). Numeric addresses are taken without a look-up;
    // names that cannot be host names are refused without one (errBadHostName).
    [[nodiscard]] SocketException::ErrorCodes SetHostName(const std::string& name, bool ipv6);

    void SetAddress(const in_addr& address);
    void SetAddress(const in6_addr& address);
    // A numeric IPv4 or IPv6 address; false (and unchanged) for anything else.
    [[nodiscard]] bool SetAddress(const std::string& numeric);

    IPAddress& operator=(const in_addr& address);
    IPAddress& operator=(const in6_addr& address);
    bool operator==(const IPAddress& other) const;
    bool operator!=(const IPAddress& other) const { return !(*this == other); }
    bool operator==(const in_addr& address) const;
    bool operator==(const in6_addr& address) const;
    bool operator==(const std::string& numeric) const;

    // IPv4 <-> IPv4-mapped IPv6. errCannotConvertToIPv4 for an IPv6 address that is not mapped.
    [[nodiscard]] SocketException::ErrorCodes ConvertToAddressFamily(int family);

    int GetAddressFamily() const { return m_family; }
    int GetAddressLength() const { return m_length; }
    const uint8_t* GetAddressBytes() const { return m_address; }
    const std::string& GetHostName() const;
    const std::string& GetAddressString() const;
    // The IPv4 text of an IPv4-mapped IPv6 address, else the address text.
    std::string GetUnmappedAddressString() const;
    bool IsIPv4Mapped() const;

private:
    void setBytes(int family, const void* bytes, int length);

    int m_family = AF_INET;
    mutable std::string m_hostName;
    uint8_t m_address[16] = {};
    int m_length = 4;
    mutable std::string m_text;
    mutable bool m_nameNeedsResolve = false;
    mutable bool m_textNeedsResolve = false;
};

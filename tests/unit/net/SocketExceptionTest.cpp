/*
 * Pins the numbers, texts and system error mappings of the two exception classes with tables.
 * Position in a message table is the numeric error code, and the mapping table uses the same
 * numbers, so a code that is moved or inserted in the enum shows up as a failure here. No socket
 * is opened: exceptions are built directly, and the mapping functions are called with plain error
 * numbers.
 */
#include "net/SocketException.h"
#include "net/ThreadException.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

namespace {

TEST(SocketException, EveryCodeHasItsMessage)
{
    // The index is the code, so the order of these lines matters: entry 14 is the text for a
    // refused connection and entry 36, the last, is the unknown error. A new code needs its text
    // at the matching place and a higher bound in the loop below.
    const char* const expected[] = {
        "No Error\n",
        "Specified Host Name is Invalid\n",
        "No IP Address for this host\n",
        "DNS Error - Try again later\n",
        "Protocol Type not Supported\n",
        "Out of Kernel Memory\n",
        "IP Address is not an IPv4-mapped IPv6 address, cannot convert it to an IPv4 address\n",
        "No Descriptors left for Socket\n",
        "Permission to create Socket denied\n",
        "Out of Memory Error\n",
        "Protocol unknown or not available\n",
        "Bad Socket Descriptor\n",
        "Pointer is outside the user's address space\n",
        "The socket is already connected\n",
        "Server refused the Connection\n",
        "Timeout while attempting connection\n",
        "The Network is unreachable\n",
        "The specified IP Host is unreachable\n",
        "The provided Address is already in use\n",
        "Socket is Non-Blocking, operation currently in progress\n",
        "Socket is Non-Blocking, previous connect still in progress\n",
        "Incorrect Address Family\n",
        "Broadcast flag was not enabled\n",
        "The socket is already bound to an address\n",
        "Permission to Access the specified Port Number is denied\n",
        "Listen Operation not Supported on this Socket\n",
        "Cannot Accept Connection - not a TCP Socket\n",
        "Socket is Non-Blocking, no pending connections\n",
        "Firewall rules forbid connection\n",
        "Illegal operation on an unconnected Socket\n",
        "Socket is Non-Blocking, requested operation would block\n",
        "The send/receive was interrupted by a signal\n",
        "An invalid argument was presented\n",
        "Message too Big for atomic transmission\n",
        "Local Socket is not bound to an address/port number\n",
        "This options is unsupported at the specified Code Level\n",
        "An unknown error occured\n",
    };
    // The table has 37 entries, so 36 is the last index that may be read.
    for (int code = 0; code <= 36; ++code) {
        // Built without a system number, so even code 36 gives its bare text here.
        const SocketException error(static_cast<SocketException::ErrorCodes>(code));
        EXPECT_EQ(error.GetMessage(), expected[code]) << "code " << code;
        EXPECT_EQ(error.GetErrorCode(), code);
    }
}

TEST(SocketException, UnknownErrorShowsTheSystemNumberInHex)
{
    // The number is given in decimal and shown as eight hex digits with leading zeros: 104 is 6 *
    // 16 + 8, hence 0x00000068.
    EXPECT_EQ(SocketException(SocketException::errUnknown, 104).GetMessage(),
              "An unknown error occured (errno = 0x00000068)\n");
    // Zero counts as no system error, so the part in brackets is left out.
    EXPECT_EQ(SocketException(SocketException::errUnknown, 0).GetMessage(), "An unknown error occured\n");
    // Only code 36 carries the number.
    EXPECT_EQ(SocketException(SocketException::errConnectionRefused, 111).GetMessage(),
              "Server refused the Connection\n");
}

// One row of the mapping table: the function to call, the number to give it and the code it must
// return.
struct MappingCase {
    // Used only in the failure text, as a function pointer would not tell the reader which
    // operation failed.
    const char* operation;
    // A plain function pointer is enough because the mapping functions are static and share one
    // signature.
    SocketException::ErrorCodes (*map)(int);
    // An errno value, except in the lookup rows, which hold the EAI_ results of getaddrinfo.
    int err;
    // Kept as a plain number, so the test also notices when the enum is renumbered.
    int code;
};

// The same system error can mean different things to different calls, which is why there is one
// mapping function per operation and not a single shared one.
TEST(SocketException, SystemErrorsMapPerOperation)
{
    using E = SocketException;
    // EACCES shows the difference: 8 when creating, 22 (broadcast flag) when connecting and 24
    // (port not permitted) when binding. EAGAIN is 30 for send and receive but 27 for accept, and
    // ENOMEM is 5 for send but 9 for create and accept. The EIO and ECONNRESET rows cover errors
    // without a code of their own, which fall back to 36. Several errors may also share a code, as
    // EBADF and ENOTSOCK do with 11.
    const MappingCase cases[] = {
        {"create", E::MapCreateError, EPROTONOSUPPORT, 4}, {"create", E::MapCreateError, EPFNOSUPPORT, 4},
        {"create", E::MapCreateError, EAFNOSUPPORT, 4},    {"create", E::MapCreateError, ENFILE, 5},
        {"create", E::MapCreateError, EMFILE, 7},          {"create", E::MapCreateError, EACCES, 8},
        {"create", E::MapCreateError, ENOMEM, 9},          {"create", E::MapCreateError, EINVAL, 10},
        {"create", E::MapCreateError, EIO, 36},

        {"connect", E::MapConnectError, EBADF, 11},        {"connect", E::MapConnectError, ENOTSOCK, 11},
        {"connect", E::MapConnectError, EACCES, 22},       {"connect", E::MapConnectError, EFAULT, 12},
        {"connect", E::MapConnectError, EAFNOSUPPORT, 21}, {"connect", E::MapConnectError, EADDRINUSE, 18},
        {"connect", E::MapConnectError, ENETUNREACH, 16},  {"connect", E::MapConnectError, EISCONN, 13},
        {"connect", E::MapConnectError, ETIMEDOUT, 15},    {"connect", E::MapConnectError, ECONNREFUSED, 14},
        {"connect", E::MapConnectError, EHOSTUNREACH, 17}, {"connect", E::MapConnectError, EALREADY, 20},
        {"connect", E::MapConnectError, EINPROGRESS, 19},  {"connect", E::MapConnectError, EIO, 36},

        {"receive", E::MapReceiveError, EINTR, 31},        {"receive", E::MapReceiveError, EBADF, 11},
        {"receive", E::MapReceiveError, ENOTSOCK, 11},     {"receive", E::MapReceiveError, ENOTCONN, 29},
        {"receive", E::MapReceiveError, ECONNREFUSED, 29}, {"receive", E::MapReceiveError, EAGAIN, 30},
        {"receive", E::MapReceiveError, EFAULT, 12},       {"receive", E::MapReceiveError, EINVAL, 32},
        {"receive", E::MapReceiveError, ECONNRESET, 36},

        {"send", E::MapSendError, EINTR, 31},              {"send", E::MapSendError, EBADF, 11},
        {"send", E::MapSendError, ENOTSOCK, 11},           {"send", E::MapSendError, EAGAIN, 30},
        {"send", E::MapSendError, ENOMEM, 5},              {"send", E::MapSendError, ENOBUFS, 5},
        {"send", E::MapSendError, EFAULT, 12},             {"send", E::MapSendError, EINVAL, 32},
        {"send", E::MapSendError, EPIPE, 29},              {"send", E::MapSendError, ECONNREFUSED, 29},
        {"send", E::MapSendError, EMSGSIZE, 33},           {"send", E::MapSendError, EHOSTUNREACH, 17},
        {"send", E::MapSendError, ECONNRESET, 36},

        {"bind", E::MapBindError, EBADF, 11},              {"bind", E::MapBindError, ENOTSOCK, 11},
        {"bind", E::MapBindError, EACCES, 24},             {"bind", E::MapBindError, EINVAL, 23},
        {"bind", E::MapBindError, EADDRINUSE, 18},         {"bind", E::MapBindError, EIO, 36},

        {"accept", E::MapAcceptError, EPERM, 28},          {"accept", E::MapAcceptError, EBADF, 11},
        {"accept", E::MapAcceptError, ENOTSOCK, 11},       {"accept", E::MapAcceptError, EAGAIN, 27},
        {"accept", E::MapAcceptError, ENOMEM, 9},          {"accept", E::MapAcceptError, EFAULT, 12},
        {"accept", E::MapAcceptError, EAFNOSUPPORT, 26},   {"accept", E::MapAcceptError, EIO, 36},

        {"lookup", E::MapLookupError, EAI_NONAME, 1},      {"lookup", E::MapLookupError, EAI_NODATA, 2},
        {"lookup", E::MapLookupError, EAI_AGAIN, 3},       {"lookup", E::MapLookupError, EAI_MEMORY, 9},
    };
    // The message names the operation and the number, since the line of the failed check is the
    // same for every row.
    for (const MappingCase& c : cases)
        EXPECT_EQ(c.map(c.err), c.code) << c.operation << " errno " << c.err;
}

TEST(ThreadException, CodesHaveTheirMessages)
{
    // As above, the index is the code: 0 to 2 concern the mutex, 3 and 4 the semaphore, 5 thread
    // creation and 6 is the unknown error.
    const char* const expected[] = {
        "Unknown Mutual Exclusion Error\n",
        "Error Checking MutEx - Calling Thread has already locked this MutEx\n",
        "Error Checking MutEx - Calling Thread does not own this MutEx to Unlock it\n",
        "Unknown Semaphore Error\n",
        "Operation would increase the Semaphore Count above the maximum value\n",
        "Unable to create a process to support the new thread\n",
        "An unknown error occured\n",
    };
    // The exception is a temporary that lives until the end of the check, long enough for the text
    // from what() to be compared. EXPECT_STREQ compares the characters, where EXPECT_EQ would
    // compare two pointers.
    for (int code = 0; code <= 6; ++code)
        EXPECT_STREQ(ThreadException(static_cast<ThreadException::ErrorCodes>(code)).what(), expected[code])
            << "code " << code;
}

} // namespace

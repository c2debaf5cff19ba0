/*
 * Turns errno and getaddrinfo results into ErrorCodes values, and each code into a message. A
 * caller picks the map function for the system call that failed, because one errno means different
 * things: EINVAL gives errInvalidProtocol on creation, errAlreadyBound on bind and
 * errInvalidArgument on send. The constructor then takes the code with the original errno and
 * fixes the message. The map functions keep no state.
 */
#include "net/SocketException.h"

#include <cerrno>
#include <cstdio>
#include <netdb.h>

namespace {

// Indexed by the numeric value of ErrorCodes, so the order must match the enumeration; index 11,
// for example, is the bad descriptor text. errUnknown must stay a valid index, since MessageFor
// falls back to it. Each text ends with a newline.
const char* const kMessages[] = {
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

// Follows the table when entries are added; it is 37 for the list above.
constexpr int kMessageCount = static_cast<int>(sizeof(kMessages) / sizeof(kMessages[0]));

} // namespace

// The system error is kept only with errUnknown. For any other code the stored value is 0 and the
// table text alone tells the cause.
SocketException::SocketException(ErrorCodes code, int systemError)
    : m_code(code), m_systemError(code == errUnknown ? systemError : 0)
{
    if (m_code == errUnknown && m_systemError != 0) {
        char text[80];
        // The # flag adds 0x and .8 pads to eight digits, so errno 104 prints as 0x00000068. The
        // whole text is 46 characters and fits the buffer.
        std::snprintf(text, sizeof(text), "An unknown error occured (errno = %#.8x)\n",
                      static_cast<unsigned>(m_systemError));
        m_message = text;
        return;
    }
    m_message = MessageFor(m_code);
}

const char* SocketException::MessageFor(ErrorCodes code)
{
    const int index = static_cast<int>(code);
    // Catches integers cast to ErrorCodes that lie outside the table, such as -1 or 37.
    if (index < 0 || index >= kMessageCount)
        return kMessages[errUnknown];
    return kMessages[index];
}

// ENFILE is the system-wide limit on open files and EMFILE the limit of this process, hence two
// different codes.
SocketException::ErrorCodes SocketException::MapCreateError(int err)
{
    switch (err) {
    case EPROTONOSUPPORT:
    case EPFNOSUPPORT:
    case EAFNOSUPPORT: return errNoProtocolSupport;
    case ENFILE: return errKernelMemory;
    case EMFILE: return errNoDescriptors;
    case EACCES: return errPermissionDenied;
    case ENOMEM: return errMemory;
    case EINVAL: return errInvalidProtocol;
    default: return errUnknown;
    }
}

// The value may come from connect itself, from the pending SO_ERROR, or be the ETIMEDOUT that
// SocketBase supplies when its own wait runs out. An errno not listed, such as ECONNRESET, becomes
// errUnknown, and its number survives in the message if the caller passes it on.
SocketException::ErrorCodes SocketException::MapConnectError(int err)
{
    switch (err) {
    case EBADF:
    case ENOTSOCK: return errBadDescriptor;
    case EACCES: return errBroadcastNotEnabled;
    case EFAULT: return errIllegalPointer;
    case EAFNOSUPPORT: return errIncorrectAddrFamily;
    case EADDRINUSE: return errAddressInUse;
    case ENETUNREACH: return errNetworkUnreachable;
    case EISCONN: return errAlreadyConnected;
    case ETIMEDOUT: return errConnectionTimedOut;
    case ECONNREFUSED: return errConnectionRefused;
    case EHOSTUNREACH: return errHostUnreachable;
    case EALREADY: return errAlreadyConnecting;
    case EINPROGRESS: return errInProgress;
    default: return errUnknown;
    }
}

SocketException::ErrorCodes SocketException::MapReceiveError(int err)
{
    switch (err) {
    case EINTR: return errInterrupted;
    case EBADF:
    case ENOTSOCK: return errBadDescriptor;
    case ENOTCONN:
    case ECONNREFUSED: return errNotConnected;
    // A receive timeout set with SO_RCVTIMEO also ends in EAGAIN, so this code can come from a
    // blocking socket too.
    case EAGAIN: return errWouldBlock;
    case EFAULT: return errIllegalPointer;
    case EINVAL: return errInvalidArgument;
    default: return errUnknown;
    }
}

SocketException::ErrorCodes SocketException::MapSendError(int err)
{
    switch (err) {
    case EINTR: return errInterrupted;
    case EBADF:
    case ENOTSOCK: return errBadDescriptor;
    case EAGAIN: return errWouldBlock;
    case ENOMEM:
    case ENOBUFS: return errKernelMemory;
    case EFAULT: return errIllegalPointer;
    case EINVAL: return errInvalidArgument;
    // A send on a socket that has been shut down fails with EPIPE, so closing during a send is
    // reported as not connected.
    case EPIPE:
    case ECONNREFUSED: return errNotConnected;
    case EMSGSIZE: return errMessageSizeTooBig;
    case EHOSTUNREACH: return errHostUnreachable;
    default: return errUnknown;
    }
}

SocketException::ErrorCodes SocketException::MapBindError(int err)
{
    switch (err) {
    case EBADF:
    case ENOTSOCK: return errBadDescriptor;
    // Here EACCES means a protected port or address, while the same errno from connect gives
    // errBroadcastNotEnabled.
    case EACCES: return errAddressProtected;
    case EINVAL: return errAlreadyBound;
    case EADDRINUSE: return errAddressInUse;
    default: return errUnknown;
    }
}

SocketException::ErrorCodes SocketException::MapAcceptError(int err)
{
    switch (err) {
    case EPERM: return errFirewall;
    case EBADF:
    case ENOTSOCK: return errBadDescriptor;
    // EAGAIN means the queue of waiting connections is empty, which is a normal result on a
    // non-blocking listener.
    case EAGAIN: return errNoPendingConnections;
    case ENOMEM: return errMemory;
    case EFAULT: return errIllegalPointer;
    case EAFNOSUPPORT: return errNotStreamSocket;
    default: return errUnknown;
    }
}

// Serves setsockopt, getsockopt and ioctl alike. An ioctl request the descriptor does not support
// fails with ENOTTY, which is not listed and becomes errUnknown.
SocketException::ErrorCodes SocketException::MapOptionError(int err)
{
    switch (err) {
    case EBADF:
    case ENOTSOCK: return errBadDescriptor;
    case EFAULT: return errIllegalPointer;
    case EINVAL: return errInvalidArgument;
    case ENOPROTOOPT: return errOptionNotSupported;
    default: return errUnknown;
    }
}

// Expects an EAI_ value, which is numbered separately from errno; the two must not be mixed.
// EAI_NODATA and EAI_ADDRFAMILY are not defined by every C library, so their cases are compiled
// only where they exist.
SocketException::ErrorCodes SocketException::MapLookupError(int eaiError)
{
    switch (eaiError) {
    case 0: return errNone;
    case EAI_NONAME: return errBadHostName;
#ifdef EAI_NODATA
    case EAI_NODATA: return errNoIPAddress;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return errNoIPAddress;
#endif
    // Temporary and permanent resolver failures share one code, so a caller cannot tell from it
    // whether a retry can help.
    case EAI_AGAIN:
    case EAI_FAIL: return errDNSError;
    case EAI_MEMORY: return errMemory;
    case EAI_FAMILY: return errIncorrectAddrFamily;
    default: return errUnknown;
    }
}

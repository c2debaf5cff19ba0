// SocketException: one socket error, a code from the library's fixed table and its message text.
//
// The socket classes never throw these: a failing call builds one, hands it to the socket's
// OnDisconnect and returns -1 (or false). The static map* functions turn a system error number into
// the code for each kind of operation. Plain value type, safe on any thread.
#pragma once

#include <string>

class SocketException {
public:
    enum ErrorCodes {
        errNone = 0,
        errBadHostName = 1,
        errNoIPAddress = 2,
        errDNSError = 3,
        errNoProtocolSupport = 4,
        errKernelMemory = 5,
        errCannotConvertToIPv4 = 6,
        errNoDescriptors = 7,
        errPermissionDenied = 8,
        errMemory = 9,
        errInvalidProtocol = 10,
        errBadDescriptor = 11,
        errIllegalPointer = 12,
        errAlreadyConnected = 13,
        errConnectionRefused = 14,
        errConnectionTimedOut = 15,
        errNetworkUnreachable = 16,
        errHostUnreachable = 17,
        errAddressInUse = 18,
        errInProgress = 19,
        errAlreadyConnecting = 20,
        errIncorrectAddrFamily = 21,
        errBroadcastNotEnabled = 22,
        errAlreadyBound = 23,
        errAddressProtected = 24,
        errCantListen = 25,
        errNotStreamSocket = 26,
        errNoPendingConnections = 27,
        errFirewall = 28,
        errNotConnected = 29,
        errWouldBlock = 30,
        errInterrupted = 31,
        errInvalidArgument = 32,
        errMessageSizeTooBig = 33,
        errNotBound = 34,
        errOptionNotSupported = 35,
        errUnknown = 36,
    };

    // systemError is kept only for errUnknown, where the message shows it; 0 means "none given".
    explicit SocketException(ErrorCodes code = errNone, int systemError = 0);

    ErrorCodes GetErrorCode() const { return m_code; }
    int GetSystemError() const { return m_systemError; }
    const std::string& GetMessage() const { return m_message; }
    const char* what() const { return m_message.c_str(); }

    // The fixed message of a code, without the system error number.
    static const char* MessageFor(ErrorCodes code);

    // System error numbers (errno) to codes, one table per kind of operation.
    static ErrorCodes MapCreateError(int err);
    static ErrorCodes MapConnectError(int err);
    static ErrorCodes MapReceiveError(int err);
    static ErrorCodes MapSendError(int err);
    static ErrorCodes MapBindError(int err);
    static ErrorCodes MapAcceptError(int err);
    static ErrorCodes MapOptionError(int err);
    // Host look-up results (getaddrinfo's EAI_* values) to codes.
    static ErrorCodes MapLookupError(int eaiError);

private:
    ErrorCodes m_code;
    int m_systemError;
    std::string m_message;
};

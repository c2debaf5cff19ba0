/*
 * Gives each thread error code its fixed message text, copied into the exception when it is built.
 */
#include "net/ThreadException.h"

namespace {

// Indexed by ErrorCodes, so the order must match the enum and the entry for errUnknown must come
// last.
const char* const kMessages[] = {
    "Unknown Mutual Exclusion Error\n",
    "Error Checking MutEx - Calling Thread has already locked this MutEx\n",
    "Error Checking MutEx - Calling Thread does not own this MutEx to Unlock it\n",
    "Unknown Semaphore Error\n",
    "Operation would increase the Semaphore Count above the maximum value\n",
    "Unable to create a process to support the new thread\n",
    "An unknown error occured\n",
};

} // namespace

ThreadException::ThreadException(ErrorCodes code) : m_code(code), m_message(MessageFor(code)) {}

const char* ThreadException::MessageFor(ErrorCodes code)
{
    const int index = static_cast<int>(code);
    // Any number outside the table gets the errUnknown text.
    if (index < 0 || index > errUnknown)
        return kMessages[errUnknown];
    return kMessages[index];
}

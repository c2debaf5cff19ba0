// RecvCommand: one received frame body (without its header), in an owned buffer. The body is
// followed by a zero byte that getSize does not count, so text bodies can be read as C strings.
// A command of size 0 stands for a frame that carried nothing usable; the dispatcher drops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class RecvCommand {
public:
    RecvCommand(const char* body, uint16_t length) : m_data(new char[length + 1u]), m_length(length)
    {
        if (length > 0)
            std::memcpy(m_data.get(), body, length);
        m_data[length] = '\0';
    }

    const char* getData() const { return m_data.get(); }
    uint16_t getSize() const { return m_length; }

private:
    std::unique_ptr<char[]> m_data;
    uint16_t m_length;
};

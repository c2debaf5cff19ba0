// GameCommand: a body buffer and its length, of the same shape as RecvCommand. Kept for the
// message layer; the connection itself does not use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class GameCommand {
public:
    GameCommand(const char* body, uint16_t length) : m_data(new char[length + 1u]), m_length(length)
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

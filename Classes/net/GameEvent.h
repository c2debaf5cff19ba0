// GameEvent: one outgoing frame, the four-digit length header followed by the body, in one owned
// buffer. Made by CClientSocket::sendCommand; read by the send thread while it stays queued.
#pragma once

#include <cstddef>
#include <memory>

class GameEvent {
public:
    GameEvent(const char* frame, size_t length)
        : m_data(new char[length + 1]), m_length(length)
    {
        for (size_t i = 0; i < length; ++i)
            m_data[i] = frame[i];
        m_data[length] = '\0';
    }

    const char* getData() const { return m_data.get(); }
    size_t getSize() const { return m_length; }

private:
    std::unique_ptr<char[]> m_data;
    size_t m_length;
};

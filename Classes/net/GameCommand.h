// GameCommand: a body buffer and its length, of the same shape as RecvCommand, and so the same
// type. Kept for the message layer; the connection itself does not use it.
#pragma once

#include "net/RecvCommand.h"

using GameCommand = RecvCommand;

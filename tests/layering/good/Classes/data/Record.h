#pragma once
#include "engine/Node.h"
#include "protocol/MessageCatalogue.h"
// #include "app/Scene.h" is only mentioned in a comment

// HostPlatform: what the game needs from the app's host side (on a phone the channel's host class;
// on the desktop a stand-in), reached only through CLHostBridge.
//
// Methods are named like the host's own: a class name ("com/shelvio/cn/Shelvio"), a method name and
// a type signature ("(Ljava/lang/String;)V"). The bridge asks hasMethod first and skips what the
// class lacks. Results never come back from a call: the host answers through the native callbacks
// (CLHostNative.h), during the call or later. Called on the frame loop only.
#pragma once

#include "net/HostValue.h"

#include <string>
#include <vector>

struct HostMethod {
    std::string className;
    std::string name;
    std::string signature;
    bool isStatic = true;
};

class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    virtual bool hasMethod(const HostMethod& method) const = 0;
    // A method returning nothing. For an instance method the bridge has fetched the object first.
    virtual void callVoidMethod(const HostMethod& method, const std::vector<HostValue>& args) = 0;
    // The class's static getInstance; false when it gave no object.
    virtual bool callGetInstance(const HostMethod& method) = 0;
};

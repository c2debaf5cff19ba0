// A role the player owns, from the "urole" list of the backpack reply, with its time limit. Owned by the
// scene manager's role list; main thread only.
#pragma once

#include <json/value.h>

#include <string>

class UroleInfo {
public:
    // Fills number, count and limit from one "urole" element.
    void initWithJson(const Json::Value& element);

    int getnUroleNo() const { return nUroleNo; }
    void setnUroleNo(int value) { nUroleNo = value; }
    const std::string& getnUroleNumber() const { return nUroleNumber; }
    void setnUroleNumber(const std::string& value) { nUroleNumber = value; }
    int getnLimit() const { return nLimit; }
    void setnLimit(int value) { nLimit = value; }

private:
    int nUroleNo = 0; // "No"
    std::string nUroleNumber; // "Number"
    int nLimit = 0; // "limit"
};

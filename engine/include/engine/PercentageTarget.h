// What the progress actions need of the node they run on: a percentage from 0 to 100 to read and
// set. The progress timer implements it; ProgressTo / ProgressFromTo find it by dynamic_cast.
#pragma once

namespace engine {

class PercentageTarget {
public:
    virtual ~PercentageTarget() = default;
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

} // namespace engine

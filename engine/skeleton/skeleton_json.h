#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Atlas;

// Reads skeleton data from JSON:
//
//   { "skeleton": { "name": "logo" },
//     "bones": [ { "name": "root" },
//                { "name": "P", "parent": "root", "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1 }
//                ],
//     "slots": [ { "name": "P", "bone": "P", "color": "ffffffff", "attachment": "P" } ],
//     "attachments": { "P": { "P": { "region": "P", "x": 0, "y": 0, "rotation": 0,
//                                    "scaleX": 1, "scaleY": 1, "width": 180, "height": 220,
//                                    "color": "ffffffff" } } },
//     "animations": { "idle": {
//         "bones": { "P": { "rotate":    [ { "time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1] } ],
//                           "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" } ],
//                           "scale":     [ { "time": 0, "x": 1, "y": 1 } ] } },
//         "slots": { "P": { "color":      [ { "time": 0, "color": "ffffffff" } ],
//                           "attachment": [ { "time": 0, "name": "P" } ] } } } } }
//
// Slots are listed in draw order, back to front; colours are "rrggbbaa"; a key's curve
// leads to the next key and is linear when left out; an attachment key's null name
// hides the slot's attachment. Positions and sizes are multiplied by the scale.
class SkeletonJson {
public:
    // `atlas` may be null: the data then has bounds but draws nothing.
    explicit SkeletonJson(std::shared_ptr<const Atlas> atlas, float scale = 1.f);

    // Null (and `getError()` says why) when the text is no skeleton.
    std::unique_ptr<SkeletonData> readSkeletonData(const std::string& json);
    // Reads a resource; a failure logs one line naming the file.
    std::unique_ptr<SkeletonData> readSkeletonDataFile(const std::string& path);

    const std::string& getError() const { return error_; }

private:
    std::shared_ptr<const Atlas> atlas_;
    float scale_;
    std::string error_;
};

}  // namespace engine

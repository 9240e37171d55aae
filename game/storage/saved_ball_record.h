#pragma once

// One ball of a saved game, as it is kept in the file.
struct SavedBallRecord {
    int level = 0;
    bool is_large = false;
    bool can_clone = false;
    bool in_tunnel = false;
    // The ball was lost: it comes back on the floor.
    bool gover = false;
    int in_tunnel_id = 0;

    bool operator==(const SavedBallRecord&) const = default;
};

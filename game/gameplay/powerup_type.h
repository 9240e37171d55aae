#pragma once

// The kinds of power-up the gameplay layer's `add_powerup` makes. The gem
// power-up has its own operation, `add_coin`.
enum POWERUP_TYPE {
    POWERUP_LEVELUP = 1,
    POWERUP_ENLARGE = 2,
    POWERUP_CLONE = 4,
};

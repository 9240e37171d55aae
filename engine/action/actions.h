#pragma once

// Every action in one include, for code that uses many.
#include "engine/action/action.h"
#include "engine/action/action_ease.h"
#include "engine/action/action_fade.h"
#include "engine/action/action_instant.h"
#include "engine/action/action_interval.h"
#include "engine/action/action_manager.h"
#include "engine/action/action_move.h"
#include "engine/action/action_progress.h"
#include "engine/action/action_rotate.h"
#include "engine/action/action_scale.h"
#include "engine/action/action_tint.h"
#include "engine/action/speed.h"

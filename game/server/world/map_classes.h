#pragma once

#include "game/server/entities/entity.h"

// What becomes of each class of map entity, once its common keys have been read.

void SP_func_door(GameEntity& entity);
void SP_func_button(GameEntity& entity);
void SP_func_plat(GameEntity& entity);
void SP_func_train(GameEntity& entity);
void SP_path_corner(GameEntity& entity);
void SP_func_bobbing(GameEntity& entity);
void SP_func_pendulum(GameEntity& entity);
void SP_func_rotating(GameEntity& entity);
void SP_func_static(GameEntity& entity);

void SP_func_timer(GameEntity& entity);
void SP_trigger_always(GameEntity& entity);
void SP_trigger_multiple(GameEntity& entity);
void SP_trigger_push(GameEntity& entity);
void SP_trigger_teleport(GameEntity& entity);
void SP_trigger_hurt(GameEntity& entity);
void SP_trigger_capturezone(GameEntity& entity);

void SP_target_give(GameEntity& entity);
void SP_target_remove_keys(GameEntity& entity);
void SP_target_remove_powerups(GameEntity& entity);
void SP_target_delay(GameEntity& entity);
void SP_target_speaker(GameEntity& entity);
void SP_target_print(GameEntity& entity);
void SP_target_laser(GameEntity& entity);
void SP_target_score(GameEntity& entity);
void SP_target_teleporter(GameEntity& entity);
void SP_target_relay(GameEntity& entity);
void SP_target_kill(GameEntity& entity);
void SP_target_location(GameEntity& entity);
void SP_target_push(GameEntity& entity);
void SP_target_cvar(GameEntity& entity);
void SP_target_achievement(GameEntity& entity);

void SP_misc_portal_surface(GameEntity& entity);
void SP_misc_portal_camera(GameEntity& entity);
void SP_shooter_rocket(GameEntity& entity);
void SP_shooter_grenade(GameEntity& entity);
void SP_shooter_plasma(GameEntity& entity);
void SP_advertisement(GameEntity& entity);
/// Keeps the entity as a position that others can aim at.
void SP_info_notnull(GameEntity& entity);
/// Frees the entity, which only the map compiler needed.
void SP_info_null(GameEntity& entity);

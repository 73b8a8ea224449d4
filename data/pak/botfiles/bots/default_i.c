// How much a bot wants each item, by the item's class name, from its inventory.

weight "weapon_shotgun" { switch(5) { case 1: return balance(60, 50, 70); default: return 5; } }
// The switch number picks an inventory entry, and a case covers amounts below its number, not
// equal to it: without a machinegun the weight is 30, with one it is 5. In balance, the first
// number is the weight and the other two are its lower and upper bounds.
weight "weapon_machinegun" { switch(6) { case 1: return balance(30, 20, 40); default: return 5; } }
weight "weapon_grenadelauncher" { switch(7) { case 1: return balance(50, 40, 60); default: return 5; } }
weight "weapon_rocketlauncher" { switch(8) { case 1: return balance(90, 80, 100); default: return 5; } }
weight "weapon_lightning" { switch(9) { case 1: return balance(80, 70, 90); default: return 5; } }
weight "weapon_railgun" { switch(10) { case 1: return balance(85, 75, 95); default: return 5; } }
weight "weapon_plasmagun" { switch(11) { case 1: return balance(75, 65, 85); default: return 5; } }
// Entry numbers do not simply follow the lines: this table uses neither 12 nor 14.
weight "weapon_voz" { switch(13) { case 1: return balance(70, 60, 80); default: return 5; } }
weight "weapon_nailgun" { switch(15) { case 1: return balance(55, 45, 65); default: return 5; } }
weight "weapon_prox_launcher" { switch(16) { case 1: return balance(40, 30, 50); default: return 5; } }
weight "weapon_chaingun" { switch(17) { case 1: return balance(60, 50, 70); default: return 5; } }
// The outer switch is on the weapon that the ammunition is for, so its number must match that
// weapon's line: 5 for the shotgun. Without the weapon the weight is a flat 8. With it, the inner
// switch goes by the ammunition held: 30 below 10 shells, and 0 when no case applies.
weight "ammo_shells" { switch(5) { case 1: return 8; default: switch(18) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
weight "ammo_bullets" { switch(6) { case 1: return 8; default: switch(19) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
weight "ammo_grenades" { switch(7) { case 1: return 8; default: switch(20) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
// Ammunition does not follow the order of the weapons: cells pair with the plasmagun's 11, while
// the inner numbers run on from 18 to 28.
weight "ammo_cells" { switch(11) { case 1: return 8; default: switch(21) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
weight "ammo_lightning" { switch(9) { case 1: return 8; default: switch(22) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
weight "ammo_rockets" { switch(8) { case 1: return 8; default: switch(23) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
weight "ammo_slugs" { switch(10) { case 1: return 8; default: switch(24) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
weight "ammo_voz" { switch(13) { case 1: return 8; default: switch(25) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
weight "ammo_nails" { switch(15) { case 1: return 8; default: switch(26) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
weight "ammo_mines" { switch(16) { case 1: return 8; default: switch(27) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
weight "ammo_belt" { switch(17) { case 1: return 8; default: switch(28) { case 10: return balance(30, 24, 36); case 50: return balance(15, 12, 18); default: return 0; } } }
// All four health items read entry 29. The small and mega ones have a case 200 and so still carry
// weight above 100, where the other two have dropped to 0.
weight "item_health_small" { switch(29) { case 50: return balance(40, 32, 48); case 100: return balance(25, 20, 30); case 200: return balance(5, 4, 6); default: return 0; } }
weight "item_health" { switch(29) { case 50: return balance(70, 56, 84); case 100: return balance(45, 36, 54); default: return 0; } }
weight "item_health_large" { switch(29) { case 50: return balance(90, 72, 108); case 100: return balance(60, 48, 72); default: return 0; } }
// The first case is 100, so at 40 health this weighs 120, against 90 for large, 70 for normal and
// 40 for small.
weight "item_health_mega" { switch(29) { case 100: return balance(120, 96, 144); case 200: return balance(60, 48, 72); default: return 0; } }
// Armor is read from entry 1, and each kind stops counting at its own last case: jacket at 100,
// combat at 150, shard and body at 200.
weight "item_armor_shard" { switch(1) { case 50: return balance(30, 24, 36); case 100: return balance(20, 16, 24); case 200: return balance(10, 8, 12); default: return 0; } }
weight "item_armor_jacket" { switch(1) { case 50: return balance(50, 40, 60); case 100: return balance(30, 24, 36); default: return 0; } }
weight "item_armor_combat" { switch(1) { case 50: return balance(80, 64, 96); case 100: return balance(60, 48, 72); case 150: return balance(30, 24, 36); default: return 0; } }
weight "item_armor_body" { switch(1) { case 100: return balance(110, 88, 132); case 200: return balance(50, 40, 60); default: return 0; } }
// Without a switch the weight holds whatever the bot carries; 150 is the highest in the table.
weight "item_quad" { return balance(150, 120, 180); }
weight "item_enviro" { return balance(150, 120, 180); }
weight "item_haste" { return balance(150, 120, 180); }
weight "item_invis" { return balance(150, 120, 180); }
weight "item_regen" { return balance(150, 120, 180); }
weight "item_flight" { return balance(150, 120, 180); }
// Entries 30 to 34 stand for one holdable each. Already carrying that one gives 0, not the 5 that
// an owned weapon keeps.
weight "holdable_teleporter" { switch(30) { case 1: return balance(60, 50, 70); default: return 0; } }
weight "holdable_medkit" { switch(31) { case 1: return balance(60, 50, 70); default: return 0; } }
weight "holdable_kamikaze" { switch(32) { case 1: return balance(60, 50, 70); default: return 0; } }
weight "holdable_portal" { switch(33) { case 1: return balance(60, 50, 70); default: return 0; } }
weight "holdable_invulnerability" { switch(34) { case 1: return balance(60, 50, 70); default: return 0; } }
weight "item_scout" { return balance(70, 60, 80); }
weight "item_guard" { return balance(70, 60, 80); }
weight "item_doubler" { return balance(70, 60, 80); }
weight "item_armorregen" { return balance(70, 60, 80); }
weight "ammo_pack" { return 30; }
// Unlike the weapons above, this one has no switch, so owning it does not lower its weight.
weight "weapon_hmg" { return balance(40, 30, 50); }
weight "ammo_hmg" { return 15; }
// The smallest weight above 0 in the table.
weight "item_botroam" { return 1; }
weight "item_redcube" { return 40; }
weight "item_bluecube" { return 40; }

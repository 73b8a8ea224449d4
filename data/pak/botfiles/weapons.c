// What each weapon does, for the bots' aim and choice. Numbers are the game's weapon numbers.

// A projectile: its name, damage, radius of splash damage, damage type and how strongly gravity pulls it.
#define PROJECTILE(NAME, DAMAGE, RADIUS, TYPE, GRAVITY) \
    projectileinfo { \
        name NAME \
        damage DAMAGE \
        radius RADIUS \
        damagetype TYPE \
        gravity GRAVITY \
    }

// A weapon that fires one projectile at a time from the eye: its number, name, projectile, speed and spread.
#define WEAPON(NUMBER, NAME, SHOT, SPEED, HSPREAD, VSPREAD) \
    weaponinfo { \
        number NUMBER \
        name NAME \
        projectile SHOT \
        numprojectiles 1 \
        speed SPEED \
        hspread HSPREAD \
        vspread VSPREAD \
        offset {0.0, 0.0, 0.0} \
    }

PROJECTILE("fist", 50, 0.0, 1, 0.0)
WEAPON(1, "Gauntlet", "fist", 0.0, 0.0, 0.0)

PROJECTILE("bullet", 5, 0.0, 1, 0.0)
WEAPON(2, "Machine Gun", "bullet", 0.0, 2.0, 2.0)

PROJECTILE("pellet", 5, 0.0, 1, 0.0)
WEAPON(3, "Shotgun", "pellet", 0.0, 10.0, 10.0)

PROJECTILE("grenade", 100, 150.0, 3, 1.0)
WEAPON(4, "Grenade Launcher", "grenade", 700.0, 0.0, 0.0)

PROJECTILE("rocket", 100, 120.0, 3, 0.0)
WEAPON(5, "Rocket Launcher", "rocket", 1000.0, 0.0, 0.0)

PROJECTILE("lightning", 8, 0.0, 1, 0.0)
WEAPON(6, "Lightning Gun", "lightning", 0.0, 0.0, 0.0)

PROJECTILE("slug", 80, 0.0, 1, 0.0)
WEAPON(7, "Railgun", "slug", 0.0, 0.0, 0.0)

PROJECTILE("plasma", 20, 20.0, 3, 0.0)
WEAPON(8, "Plasma Gun", "plasma", 2000.0, 0.0, 0.0)

PROJECTILE("voz", 100, 120.0, 3, 0.0)
WEAPON(9, "VOZ", "voz", 1800.0, 0.0, 0.0)

PROJECTILE("hook", 0, 0.0, 1, 0.0)
WEAPON(10, "Grappling Hook", "hook", 800.0, 0.0, 0.0)

PROJECTILE("nail", 20, 0.0, 1, 0.0)
WEAPON(11, "Nailgun", "nail", 1000.0, 3.0, 3.0)

PROJECTILE("mine", 100, 150.0, 3, 1.0)
WEAPON(12, "Prox Launcher", "mine", 700.0, 0.0, 0.0)

PROJECTILE("chainbullet", 7, 0.0, 1, 0.0)
WEAPON(13, "Chaingun", "chainbullet", 0.0, 3.0, 3.0)

PROJECTILE("heavybullet", 8, 0.0, 1, 0.0)
WEAPON(14, "Heavy Machinegun", "heavybullet", 0.0, 1.0, 1.0)

// What each weapon does, for the bots' aim and choice. Numbers are the game's weapon numbers.

projectileinfo {
    name "fist"
    damage 50
    radius 0.0
    damagetype 1
    gravity 0.0
}
weaponinfo {
    number 1
    name "Gauntlet"
    projectile "fist"
    numprojectiles 1
    speed 0.0
    hspread 0.0
    vspread 0.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "bullet"
    damage 5
    radius 0.0
    damagetype 1
    gravity 0.0
}
weaponinfo {
    number 2
    name "Machine Gun"
    projectile "bullet"
    numprojectiles 1
    speed 0.0
    hspread 2.0
    vspread 2.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "pellet"
    damage 5
    radius 0.0
    damagetype 1
    gravity 0.0
}
weaponinfo {
    number 3
    name "Shotgun"
    projectile "pellet"
    numprojectiles 1
    speed 0.0
    hspread 10.0
    vspread 10.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "grenade"
    damage 100
    radius 150.0
    damagetype 3
    gravity 1.0
}
weaponinfo {
    number 4
    name "Grenade Launcher"
    projectile "grenade"
    numprojectiles 1
    speed 700.0
    hspread 0.0
    vspread 0.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "rocket"
    damage 100
    radius 120.0
    damagetype 3
    gravity 0.0
}
weaponinfo {
    number 5
    name "Rocket Launcher"
    projectile "rocket"
    numprojectiles 1
    speed 1000.0
    hspread 0.0
    vspread 0.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "lightning"
    damage 8
    radius 0.0
    damagetype 1
    gravity 0.0
}
weaponinfo {
    number 6
    name "Lightning Gun"
    projectile "lightning"
    numprojectiles 1
    speed 0.0
    hspread 0.0
    vspread 0.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "slug"
    damage 80
    radius 0.0
    damagetype 1
    gravity 0.0
}
weaponinfo {
    number 7
    name "Railgun"
    projectile "slug"
    numprojectiles 1
    speed 0.0
    hspread 0.0
    vspread 0.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "plasma"
    damage 20
    radius 20.0
    damagetype 3
    gravity 0.0
}
weaponinfo {
    number 8
    name "Plasma Gun"
    projectile "plasma"
    numprojectiles 1
    speed 2000.0
    hspread 0.0
    vspread 0.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "voz"
    damage 100
    radius 120.0
    damagetype 3
    gravity 0.0
}
weaponinfo {
    number 9
    name "VOZ"
    projectile "voz"
    numprojectiles 1
    speed 1800.0
    hspread 0.0
    vspread 0.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "hook"
    damage 0
    radius 0.0
    damagetype 1
    gravity 0.0
}
weaponinfo {
    number 10
    name "Grappling Hook"
    projectile "hook"
    numprojectiles 1
    speed 800.0
    hspread 0.0
    vspread 0.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "nail"
    damage 20
    radius 0.0
    damagetype 1
    gravity 0.0
}
weaponinfo {
    number 11
    name "Nailgun"
    projectile "nail"
    numprojectiles 1
    speed 1000.0
    hspread 3.0
    vspread 3.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "mine"
    damage 100
    radius 150.0
    damagetype 3
    gravity 1.0
}
weaponinfo {
    number 12
    name "Prox Launcher"
    projectile "mine"
    numprojectiles 1
    speed 700.0
    hspread 0.0
    vspread 0.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "chainbullet"
    damage 7
    radius 0.0
    damagetype 1
    gravity 0.0
}
weaponinfo {
    number 13
    name "Chaingun"
    projectile "chainbullet"
    numprojectiles 1
    speed 0.0
    hspread 3.0
    vspread 3.0
    offset {0.0, 0.0, 0.0}
}

projectileinfo {
    name "heavybullet"
    damage 8
    radius 0.0
    damagetype 1
    gravity 0.0
}
weaponinfo {
    number 14
    name "Heavy Machinegun"
    projectile "heavybullet"
    numprojectiles 1
    speed 0.0
    hspread 1.0
    vspread 1.0
    offset {0.0, 0.0, 0.0}
}

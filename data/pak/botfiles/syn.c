// Words that mean the same to a bot, the first of each list being the one it thinks in.
// Contexts: 4 a bot of the red team, 8 a bot of the blue team.

4
{
    [("Red Flag", 1), ("the base", 1), ("our base", 1), ("our flag", 1)]
    [("Blue Flag", 1), ("the enemy base", 1), ("their base", 1), ("their flag", 1), ("the enemy flag", 1)]
}

8
{
    [("Blue Flag", 1), ("the base", 1), ("our base", 1), ("our flag", 1)]
    [("Red Flag", 1), ("the enemy base", 1), ("their base", 1), ("their flag", 1), ("the enemy flag", 1)]
}

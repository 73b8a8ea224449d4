// Words that mean the same to a bot, the first of each list being the one it thinks in.
// Contexts: 4 a bot of the red team, 8 a bot of the blue team.
// The chats put their own article before a name ("defending the "), so the words here have none.

4
{
    [("Red Flag", 1), ("base", 1), ("flag", 1)]
    [("Blue Flag", 1), ("enemy base", 1), ("enemy flag", 1)]
}

8
{
    [("Blue Flag", 1), ("base", 1), ("flag", 1)]
    [("Red Flag", 1), ("enemy base", 1), ("enemy flag", 1)]
}

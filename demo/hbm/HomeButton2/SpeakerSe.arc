Placeholder for the HOME button menu's remote speaker sounds: the headless menu plays none.

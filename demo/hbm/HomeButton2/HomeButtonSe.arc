Placeholder for the HOME button menu's sounds: the headless menu plays none.

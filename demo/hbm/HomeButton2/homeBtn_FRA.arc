Placeholder for the HOME button menu's French layout archive: the headless menu only needs to be given one.

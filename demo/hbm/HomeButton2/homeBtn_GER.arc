Placeholder for the HOME button menu's German layout archive: the headless menu only needs to be given one.

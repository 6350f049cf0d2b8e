gamescript
{
	frames [0]
	view [0]
	viewKeyHeld [false]
	blastKeyHeld [false]
	switchKeyHeld [false]
	zoomInKeyHeld [false]
	zoomOutKeyHeld [false]
	mouseArmed [false]
	scopeLevel [0]
	scopeView [-1]
	shoreHeight [21.5]
	dryX [0]
	dryY [0]
	dryZ [0]
	blastSpeed [1000]
	INIT [()
	{
		LoadWorldFile("demo_level.txt");
		WaterHeight(20);
		setMouseSens = 150;
		LoopSound(GetSoundNum("wind"));
		NewOrder("MAIN");
	}]
	MAIN [()
	{
		frames = frames + 1;
		FillDIKeyBuffer();
		GetMouseData();
		GetJoyStickData();
		CycleView();
		Blast();
		Walk();
		Look();
		if (JUMPKeyDown() or (GetJoyButton() = 0)) { Jump = true; }
		setCrouch = CROUCHKeyDown() or (GetJoyButton() = 1);
		if (ACTIONKeyDown() and (not SoundPlaying("pickup"))) { PlaySound("pickup"); }
		Weapons();
		renderWeapon = (toInt(view) = 0) and (toInt(scopeLevel) = 0);
		Body.shown = toInt(view) = 1;
	}]
	Weapons [()
	{
		if (WhichMouseButton() = -1) { mouseArmed = true; }
		if (toInt(view) = 1) { return; }
		if ((FireKeyDown() or (mouseArmed and (WhichMouseButton() = 0))) and canFire)
		{
			FireBullet(currentWeapon);
			PlaySound("shot");
		}
		down = SWeaponKeyDown();
		if (down and not switchKeyHeld)
		{
			scopeLevel = 0;
			SwitchWeapon(1 - currentWeapon, 1);
		}
		switchKeyHeld = down;
		if (currentWeapon = 0)
		{
			zoomIn = ZoomInKeyDown();
			zoomOut = ZoomOutKeyDown();
			if (zoomIn and (not zoomInKeyHeld) and (scopeLevel < 3)) { scopeLevel = scopeLevel + 1; Zoom(); }
			if (zoomOut and (not zoomOutKeyHeld) and (scopeLevel > 0)) { scopeLevel = scopeLevel - 1; Zoom(); }
			zoomInKeyHeld = zoomIn;
			zoomOutKeyHeld = zoomOut;
		}
		if (scopeLevel > 0) { Scope(); }
	}]
	Zoom [()
	{
		for i = 0 to 60 { ZoomScopeIn(); }
		for i = 0 to 70 { ZoomScopeOut(); }
		if (scopeLevel > 1) { for i = 0 to (toInt(scopeLevel) - 1) * 16 { ZoomScopeIn(); } }
	}]
	Scope [()
	{
		if (scopeView = -1) { scopeView = AddImage("scope_view.png"); }
		side = screenHeight;
		DrawScopeImage(side, side, screenWidth / 2, screenHeight / 2, 0.0, 0.5, false);
		DrawImage(scopeView, side * 2, side * 2, screenWidth / 2, screenHeight / 2, 0.0, 0.4, true);
	}]
	Walk [()
	{
		if (MLeftKeyDown()) { StepOnLand(-1, 0, 60); }
		if (MRightKeyDown()) { StepOnLand(1, 0, 60); }
		if (MBackKeyDown()) { StepOnLand(0, -1, 60); }
		if (MStraightKeyDown()) { StepOnLand(0, 1, 90); }
		LeftJoyStickMove(60, 90, 60);
		KeepOnLand();
		if (Stepping and (not SoundPlaying("step"))) { PlaySound("step"); }
	}]
	StepOnLand [(sideways, ahead, speed)
	{
		s = Sine(playerYaw);
		c = Sine(playerYaw + 1.5707963);
		reach = 12.0 + speed * averageTick;
		x = playerX + (ahead * s + sideways * c) * reach;
		z = playerZ + (ahead * c - sideways * s) * reach;
		if (TerrainHeight(x, z) < shoreHeight) { return; }
		if (ahead = 0) { PlayerStrafe(sideways * speed); } else { PlayerWalk(ahead * speed); }
	}]
	KeepOnLand [()
	{
		if (TerrainHeight(playerX, playerZ) < shoreHeight - 1) { SetPlayerPosition(dryX, dryY, dryZ); }
		else { dryX = playerX; dryY = playerY; dryZ = playerZ; }
	}]
	Sine [(a)
	{
		a = a - toInt(a / 6.2831853) * 6.2831853;
		if (a > 3.1415927) { a = a - 6.2831853; }
		if (a < -3.1415927) { a = a + 6.2831853; }
		if (a < 0) { return 1.2732395 * a + 0.4052847 * a * a; }
		return 1.2732395 * a - 0.4052847 * a * a;
	}]
	Look [()
	{
		if (toInt(view) = 1) { CamLookAtPlayer(12, 0, 40, -90); }
		PlayerMouseView();
		RightJoyStickView(1.5, 0);
	}]
	Blast [()
	{
		down = CheckDIKey(18);
		if (down and not blastKeyHeld)
		{
			ground = TerrainHeight(2890, 4060);
			ParticleEffect("explosion", 2890, ground + 10, 4046);
			push = averageTick;
			if (push > 0.15) { push = 0.15; }
			AddExplosion(2890, ground - 120, 4060, 130, blastSpeed * push);
		}
		blastKeyHeld = down;
	}]
	CycleView [()
	{
		down = CheckDIKey(128);
		if (down and not viewKeyHeld)
		{
			view = 1 - view;
			scopeLevel = 0;
			SetView(view);
		}
		viewKeyHeld = down;
	}]
}

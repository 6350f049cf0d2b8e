body
{
	shown [false]
	moving [false]
	still [1.0]
	lastX [0.0]
	lastZ [0.0]
	FOLLOW [()
	{
		setCollide = false;
		Flying = true;
		PlayAnimation(1, 1.0, 1.0, true);
		lastX = playerX;
		lastZ = playerZ;
		NewOrder("MAIN");
	}]
	MAIN [()
	{
		Visible = shown;
		feet = playerY - playerRadius;
		ground = TerrainHeight(playerX, playerZ);
		if (feet < ground) { feet = ground; }
		PositionPawn(playerX, feet, playerZ);
		SetPawnRotation(0, playerYaw, 0);
		dx = playerX - lastX;
		dz = playerZ - lastZ;
		if ((dx * dx + dz * dz) > 0.01) { still = 0.0; } else { still = still + averageTick; }
		walking = still < 0.3;
		if (walking and not moving) { PlayAnimation(0, 1.7, 1.0, true); }
		if (moving and not walking) { PlayAnimation(1, 1.0, 1.0, true); }
		moving = walking;
		lastX = playerX;
		lastZ = playerZ;
	}]
	playerRadius [10]
}

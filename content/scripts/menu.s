menu
{
	banner [-1]
	panel [-1]
	disc [-1]
	arrow [-1]
	titleFont [-1]
	textFont [-1]
	startButton [-1]
	quitButton [-1]
	viewsButton [-1]
	leftDisc [-1]
	rightDisc [-1]
	mouseX [320]
	mouseY [240]
	hover [-1]
	held [false]
	spin [0.0]
	clicks [0]
	INIT [()
	{
		banner = AddImage("menu_banner.png");
		panel = AddImage("menu_button.png");
		disc = AddImage("menu_round.png");
		arrow = AddImage("menu_cursor.png");
		titleFont = AddFont(56, 0, 700, 1, false, "Arial");
		textFont = AddFont(22, 0, 400, 1, false, "Arial");
		startButton = AddSqrButton(220, 170, 200, 60, 0);
		quitButton = AddSqrButton(220, 260, 200, 60, 0);
		viewsButton = AddSqrButton(236, 328, 168, 32, 0);
		leftDisc = AddRndButton(110, 245, 45, 0);
		rightDisc = AddRndButton(530, 245, 45, 0);
		SetRenderState("D3DRS_SRCBLEND", "D3DBLEND_SRCALPHA");
		SetRenderState("D3DRS_DESTBLEND", "D3DBLEND_INVSRCALPHA");
		ShowMouse(false);
		SetTrack("theme.ogg");
		PlayTrack();
		PlayVideoTrack("clip.ogv");
		NewOrder("MAIN");
	}]
	MAIN [()
	{
		GetMouseData();
		mouseX = MouseX;
		mouseY = MouseY;
		hover = GetButton(mouseX, mouseY, 0);
		down = WhichMouseButton() = 0;
		over = toInt(hover);
		if (down and not held)
		{
			if ((over = toInt(startButton)) or (over = toInt(quitButton)) or (over = toInt(viewsButton)) or (over = toInt(leftDisc)) or (over = toInt(rightDisc)))
			{
				PlaySound("click");
			}
			if (over = toInt(quitButton)) { ShutDown(); }
			if (over = toInt(startButton)) { StartGame(); NewOrder("GAME"); }
			if (over = toInt(viewsButton)) { RenderViews(); }
			if ((over = toInt(leftDisc)) or (over = toInt(rightDisc))) { clicks = clicks + 1; }
		}
		held = down;
		spin = Timer * 1.5;
		UpdateVideo();
		if (IsVideoAtEnd()) { PlayVideoTrack("clip.ogv"); }
		DrawMenu();
	}]
	GAME [()
	{
		DrawText(textFont, "WASD walk, mouse turns, R jump, T crouch, V view, Esc menu", 12, 12, 255, 255, 255, 255);
		DrawText(textFont, "Space or left button fire, 1 switch, Z X zoom, B blasts the crates", 12, 36, 255, 255, 255, 255);
		if (ESCAPEKeyDown()) { gotoMenu = 0; NewOrder("MAIN"); }
	}]
	DrawMenu [()
	{
		DrawImage(banner, 110, 560, 320, 75, 0.0, 0.0, false);
		DrawText(titleFont, "OSTREL", 208, 42, 255, 255, 255, 255);
		DrawButton(startButton, 200);
		DrawText(textFont, "Start", 293, 188, 255, 255, 255, 255);
		DrawButton(quitButton, 290);
		DrawText(textFont, "Quit", 298, 278, 255, 255, 255, 255);
		DrawDisc(leftDisc, 110, spin);
		DrawDisc(rightDisc, 530, 0.0 - spin);
		if (toInt(hover) = toInt(viewsButton)) { DrawImage(panel, 36, 176, 320, 344, 0.0, 0.0, false); }
		else { DrawImage(panel, 32, 168, 320, 344, 0.0, 0.0, false); }
		DrawText(textFont, "Render views", 258, 333, 255, 255, 255, 255);
		DrawText(textFont, "Round buttons pressed: " # clicks, 200, 390, 255, 230, 120, 255);
		DrawText(textFont, "Move the mouse over a button and click.", 130, 420, 200, 200, 200, 255);
		DrawImage(panel, 102, 136, 566, 396, 0.0, 1.0, false);
		DrawVideoImage(90, 120, 566, 396, 0.0, 0.0, false);
		DrawImage(arrow, 32, 32, mouseX + 16, mouseY + 16, 0.0, 0.0, true);
	}]
	RenderViews [()
	{
		RenderTopView(2700, 1000, 4100, 1000, 1000, 2000);
		RenderLODTex(35, 120, "tree.x");
		SaveBumpMap("ground_grass.bmp", "ground_grass_bump.bmp");
	}]
	DrawButton [(id, centreY)
	{
		if (toInt(hover) = toInt(id)) { DrawImage(panel, 68, 216, 320, centreY, 0.0, 0.0, false); }
		else { DrawImage(panel, 60, 200, 320, centreY, 0.0, 0.0, false); }
	}]
	DrawDisc [(id, centreX, angle)
	{
		size = 90;
		if (toInt(hover) = toInt(id)) { size = 104; }
		DrawImage(disc, size, size, centreX, 245, angle, 0.0, true);
	}]
}
